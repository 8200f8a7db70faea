/*
 * Builds the package widgets from engine GUI components. Awake() creates the images, labels and
 * child nodes a widget needs, and Setup() fills them from an ObjectDesc, so Awake() has to run
 * first. Sprites come from a UIPackage and fonts from FontManager. Sliders extend progress bars by
 * adding a grip to Update(). Lists show a long range of items with few rows: Layout() follows the
 * scroll position and recycles rows through an inactive pool node.
 */
#include "uipkg/ui_widgets.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "gui/clip.hpp"
#include "gui/image.hpp"
#include "gui/input_field.hpp"
#include "gui/rect_transform.hpp"
#include "gui/scroll_rect.hpp"
#include "gui/sprite.hpp"
#include "gui/text.hpp"
#include "uipkg/ui_package.hpp"

namespace UIPkg {

namespace {

// Red sits in the top byte and alpha in the lowest: 0xFF000080 is full red with an alpha of 128 /
// 255, about a half.
Engine::Color FromRGBA(std::uint32_t c) {
    return {((c >> 24) & 0xFF) / 255.0f, ((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f,
            (c & 0xFF) / 255.0f};
}

// Packs both alignments into one of nine anchors, row by row: vertical 1 with horizontal 2 gives 1
// * 3 + 2 = 5. Capping each at 2 keeps larger values from a description within 0 to 8. The cast
// relies on TextAnchor being numbered in this order.
Gui::TextAnchor Anchor(std::uint8_t align, std::uint8_t verticalAlign) {
    return static_cast<Gui::TextAnchor>(std::min<int>(verticalAlign, 2) * 3 + std::min<int>(align, 2));
}

// A child node filling its parent, inset by `inset` units at the left and right.
Engine::Node* Filler(Engine::Node* parent, const char* name, float inset = 0) {
    Engine::Node* node = Engine::Node::Create(name, parent);
    node->Layer(parent->Layer());
    auto* rt = Gui::EnsureRectTransform(node);
    rt->AnchorMin({0, 0});
    rt->AnchorMax({1, 1});
    // With the anchors on the parent's corners, the offsets act as margins: an inset of 8 in a
    // parent 200 wide leaves 184.
    rt->OffsetMin({inset, 0});
    rt->OffsetMax({-inset, 0});
    return node;
}

Gui::Text* Label(Engine::Node* parent, const char* name, float inset = 0) {
    auto* label = Filler(parent, name, inset)->AddComponent<Gui::Text>();
    // Keeps the label from becoming a pointer target in front of the widget's own graphic.
    label->RaycastTarget(false);
    return label;
}

void ApplyFont(Gui::Text* label, const ObjectDesc& d) {
    label->FontSize(d.fontSize);
    label->Color(FromRGBA(d.color));
    label->Alignment(Anchor(d.align, d.verticalAlign));
    if (d.bold) label->SetFontStyle(Gui::FontStyle::Bold);
    label->Overflow(static_cast<Gui::TextOverflow>(std::min<int>(d.overflow, 3)));
    label->MinFontSize(d.minFontSize);
    // A font name that is not registered leaves the label's present font alone.
    if (!d.font.empty()) {
        if (auto font = FontManager::GetFont(d.font)) label->Font(font->RendererKey());
    }
}

// A white disc, tinted and stretched by ellipse graphs.
std::shared_ptr<Gui::Sprite> EllipseSprite() {
    // Made on first use and then shared by all ellipse graphs. Only alpha differs between its
    // pixels, so the image colour alone decides the tint.
    static std::shared_ptr<Gui::Sprite> sprite = [] {
        constexpr int n = 64;
        std::vector<std::uint8_t> rgba(n * n * 4, 255);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                // Pixel centres are mapped to the range -1 to 1: x = 0 gives about -0.984 and x =
                // 63 about 0.984, which keeps the disc centred.
                const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                const float d = std::sqrt(dx * dx + dy * dy);
                // One unit of d is 32 pixels, so (1 - d) * 32 is the distance to the rim in
                // pixels. Half a pixel inside gives 0.5, stored as 127; outside the rim it is 0.
                const float a = std::clamp((1 - d) * n / 2, 0.0f, 1.0f);  // about one pixel of edge
                rgba[(y * n + x) * 4 + 3] = static_cast<std::uint8_t>(a * 255);
            }
        }
        return std::make_shared<Gui::Sprite>("ellipse", n, n, std::move(rgba));
    }();
    return sprite;
}

// Shows sprite `index` of the package on `image`; a sprite that cannot be had draws nothing.
void ShowSprite(Gui::Image* image, UIPackage* package, int index, bool sliced, Engine::Color color) {
    // A negative index means no picture was asked for, and the image stays a plain rectangle in
    // `color`. An index whose sprite is missing ends up fully transparent instead.
    std::shared_ptr<Gui::Sprite> sprite = package && index >= 0 ? package->GetSprite(index) : nullptr;
    image->SetSprite(sprite);
    // Nine-slice drawing needs a border on at least one side; a sprite with none is stretched as a
    // whole.
    image->SetType(sliced && sprite && sprite->Border() != Engine::Vector4{} ? Gui::Image::Type::Sliced
                                                                             : Gui::Image::Type::Simple);
    if (index >= 0 && !sprite) color.a = 0;  // blank, but still takes the pointer
    image->Color(color);
}

// Lets the pointer drag a slider's value.
class SliderDrag final : public Engine::Component, public Gui::IBeginDragHandler, public Gui::IDragHandler {
  public:
    explicit SliderDrag(UISlider* owner) : owner_(owner) {}
    void OnBeginDrag(Gui::PointerEventData& data) override { owner_->SetFromScreen(data.position); }
    // Uses the absolute pointer position, as the start of the drag does, so no error from summed
    // movements can build up.
    void OnDrag(Gui::PointerEventData& data) override { owner_->SetFromScreen(data.position); }

  private:
    // Not owned. UISlider::Awake() adds this component to the slider's own node and passes itself.
    UISlider* owner_;
};

}  // namespace

// --- UIImage ---

UIImage::UIImage() {
    type_ = ObjectType::Image;
}

void UIImage::Awake() {
    UIObject::Awake();
    image_ = GetNode()->AddComponent<Gui::Image>();
}

void UIImage::Setup(const ObjectDesc& desc, const std::shared_ptr<UIPackage>& package) {
    UIObject::Setup(desc, package);
    if (desc.sprite >= 0) url_ = "ui://" + package->Name() + "/" + package->Desc().sprites[desc.sprite].name;
    ShowSprite(image_, package.get(), desc.sprite, desc.sliced, FromRGBA(desc.color));
}

// Text that is not a package address is taken as a sprite name in the image's own package. When
// nothing is found the sprite is cleared, but url_ still keeps what was asked for.
void UIImage::Url(std::string url) {
    std::string pkg, item;
    std::shared_ptr<UIPackage> package;
    if (UIPackage::ParseURL(url, pkg, item)) {
        package = UIPackage::GetByName(pkg);
    } else {
        package = package_;
        item = url;
    }
    auto sprite = package ? package->GetSprite(item) : nullptr;
    image_->SetSprite(sprite);
    url_ = std::move(url);
}

Engine::Color UIImage::Color() const {
    return image_->Color();
}
void UIImage::Color(Engine::Color color) {
    image_->Color(color);
}

// --- UIText ---

UIText::UIText() {
    type_ = ObjectType::Text;
}

void UIText::Awake() {
    UIObject::Awake();
    label_ = GetNode()->AddComponent<Gui::Text>();
    // Markup is shown literally here; UIRichText turns it on in its own Awake().
    label_->SupportRichText(false);
}

void UIText::Setup(const ObjectDesc& desc, const std::shared_ptr<UIPackage>& package) {
    UIObject::Setup(desc, package);
    ApplyFont(label_, desc);
    label_->SetText(desc.text);
}

std::string UIText::Text() const {
    return label_->GetText();
}
void UIText::Text(std::string text) {
    label_->SetText(std::move(text));
}
int UIText::FontSize() const {
    return label_->FontSize();
}
void UIText::FontSize(int size) {
    label_->FontSize(size);
}
Engine::Color UIText::Color() const {
    return label_->Color();
}
void UIText::Color(Engine::Color color) {
    label_->Color(color);
}
void UIText::Font(const std::string& name) {
    // Unlike ApplyFont(), an empty or unknown name does not keep the previous font: the label gets
    // an empty renderer key.
    auto font = name.empty() ? nullptr : FontManager::GetFont(name);
    label_->Font(font ? font->RendererKey() : std::string());
}

UIRichText::UIRichText() {
    type_ = ObjectType::RichText;
}

void UIRichText::Awake() {
    UIText::Awake();
    // Has to follow UIText::Awake(), which creates the label and switches markup off.
    label_->SupportRichText(true);
}

// --- UIButton ---

UIButton::UIButton() {
    type_ = ObjectType::Button;
}

void UIButton::Awake() {
    UIObject::Awake();
    look_ = GetNode()->AddComponent<Gui::Image>();
    title_ = Label(GetNode(), "title", 4);
    title_->Alignment(Gui::TextAnchor::MiddleCenter);
    ListenToPointer();
}

void UIButton::Setup(const ObjectDesc& desc, const std::shared_ptr<UIPackage>& package) {
    UIObject::Setup(desc, package);
    // Works on a copy so that the title is centred both ways whatever the description says; 1 is
    // the middle step in Anchor().
    ObjectDesc font = desc;
    font.align = 1;
    font.verticalAlign = 1;
    ApplyFont(title_, font);
    title_->SetText(desc.text);
    // A sprite is drawn untinted. Without one the button is a flat rectangle in lineColor, or in
    // the default when that is 0. The description's `color` goes to the title instead.
    upColor_ =
        desc.sprite >= 0 ? Engine::Color::White() : FromRGBA(desc.lineColor ? desc.lineColor : 0x3A6EA5FF);
    ShowSprite(look_, package.get(), desc.sprite, desc.sliced, upColor_);
    // Kept so that ShowLook(false) can put it back after the down sprite was shown.
    up_ = look_->GetSprite();
    // When this sprite cannot be had, downSprite_ stays empty and ShowLook() darkens the up look
    // instead.
    if (desc.sprite2 >= 0) downSprite_ = package->GetSprite(desc.sprite2);
}

void UIButton::ShowLook(bool down) {
    down_ = down;
    if (downSprite_) {
        look_->SetSprite(down ? downSprite_ : up_);
    } else {
        // Without a down look the up look darkens while pressed.
        const Engine::Color c = upColor_;
        // Starts from the stored colour and not from the one on the image, so repeated presses do
        // not add up: 0.8 goes to 0.6 and back to 0.8. Alpha is unchanged.
        look_->Color(down ? Engine::Color{c.r * 0.75f, c.g * 0.75f, c.b * 0.75f, c.a} : c);
    }
}

void UIButton::HandlePointerDown(Gui::PointerEventData& data) {
    ShowLook(true);
    UIObject::HandlePointerDown(data);
}

void UIButton::HandlePointerUp(Gui::PointerEventData& data) {
    ShowLook(false);
    UIObject::HandlePointerUp(data);
}

std::string UIButton::Text() const {
    return title_->GetText();
}
void UIButton::Text(std::string text) {
    title_->SetText(std::move(text));
}

// --- UITextInput ---

UITextInput::UITextInput() {
    type_ = ObjectType::TextInput;
}

void UITextInput::Awake() {
    UIObject::Awake();
    background_ = GetNode()->AddComponent<Gui::Image>();
    // Fully transparent, yet it gives the field an area that takes the pointer. Setup() replaces
    // the look only when the description has a sprite.
    background_->Color({1, 1, 1, 0});
    placeholder_ = Label(GetNode(), "placeholder", 8);
    text_ = Label(GetNode(), "text", 8);
    field_ = GetNode()->AddComponent<Gui::InputField>();
    field_->TextComponent(text_);
    field_->Placeholder(placeholder_);
    field_->onValueChanged.Add([this](const std::string&) { onChanged.Call(); });
}

void UITextInput::Setup(const ObjectDesc& desc, const std::shared_ptr<UIPackage>& package) {
    UIObject::Setup(desc, package);
    ObjectDesc font = desc;
    // A vertical alignment of 0, the first row in Anchor(), becomes the middle row for inputs;
    // other values stand.
    if (font.verticalAlign == 0) font.verticalAlign = 1;
    ApplyFont(text_, font);
    ApplyFont(placeholder_, font);
    // The prompt uses the text colour at half its alpha, so 0.8 becomes 0.4. It is set after
    // ApplyFont(), which would otherwise overwrite it with the full colour.
    Engine::Color dim = FromRGBA(desc.color);
    dim.a *= 0.5f;
    placeholder_->Color(dim);
    placeholder_->SetText(desc.placeholder);
    if (desc.sprite >= 0)
        ShowSprite(background_, package.get(), desc.sprite, desc.sliced, Engine::Color::White());
    // Puts in the initial text without a change notification, so onChanged is not called during
    // setup.
    field_->SetTextWithoutNotify(desc.text);
}

std::string UITextInput::Text() const {
    return field_->GetText();
}
void UITextInput::Text(std::string text) {
    field_->SetText(std::move(text));
}
std::string UITextInput::PromptText() const {
    return placeholder_->GetText();
}
void UITextInput::PromptText(std::string text) {
    placeholder_->SetText(std::move(text));
}

// --- UILoader ---

UILoader::UILoader() {
    type_ = ObjectType::Loader;
}
UILoader::~UILoader() = default;

void UILoader::Awake() {
    UIObject::Awake();
    image_ = GetNode()->AddComponent<Gui::Image>();
    image_->Color({1, 1, 1, 0});
}

void UILoader::Setup(const ObjectDesc& desc, const std::shared_ptr<UIPackage>& package) {
    UIObject::Setup(desc, package);
    if (!desc.url.empty()) Url(desc.url);
}

// Makes the loader blank again. An external texture passes through FreeExternal() before its
// reference is dropped, while a package sprite is merely unset. url_ is not touched; Url()
// replaces it right afterwards.
void UILoader::Clear() {
    if (texture_) FreeExternal(texture_);
    texture_.reset();
    image_->SetSprite(nullptr);
    image_->Color({1, 1, 1, 0});
    SetErrorSign(false);
}

void UILoader::Url(std::string url) {
    // The same address is skipped only while its picture is showing. After a failed load
    // HasContent() is false, so setting the same address again retries it.
    if (url == url_ && (HasContent() || url.empty())) return;
    Clear();
    url_ = std::move(url);
    if (url_.empty()) return;
    std::string pkg, item;
    if (UIPackage::ParseURL(url_, pkg, item)) {
        auto package = UIPackage::GetByName(pkg);
        auto sprite = package ? package->GetSprite(item) : nullptr;
        // A missing package and an unknown sprite name end the same way, as a failed load.
        if (!sprite) {
            OnExternalLoadFailed();
            return;
        }
        image_->SetSprite(sprite);
        image_->Color(Engine::Color::White());
        return;
    }
    LoadExternal();
}

void UILoader::LoadExternal() {
    // The base loader has no outside source, so an address that is not a package one fails at
    // once.
    OnExternalLoadFailed();
}

void UILoader::OnExternalLoadSuccess(std::shared_ptr<NTexture> texture) {
    // A load may finish after the loader was destroyed, and image_ must not be touched then.
    if (IsDestroyed()) return;
    texture_ = std::move(texture);
    // A null texture leaves the loader blank and hides the sign; it does not count as a failure.
    image_->SetSprite(texture_ ? texture_->WholeSprite() : nullptr);
    image_->Color(texture_ ? Engine::Color::White() : Engine::Color{1, 1, 1, 0});
    SetErrorSign(false);
}

void UILoader::OnExternalLoadFailed() {
    if (IsDestroyed()) return;
    SetErrorSign(showErrorSign_);
}

// Builds the sign on the first failure and afterwards only toggles its visibility while it lives.
// Hiding never builds one, and with no address configured, or a component that cannot be created,
// the loader simply has no sign.
void UILoader::SetErrorSign(bool shown) {
    if (UIObject* sign = errorSign_.Get()) {
        sign->Visible(shown);
        return;
    }
    if (!shown || UIConfig::loaderErrorSign.empty()) return;
    UIObject* sign = UIPackage::CreateObjectFromURL(UIConfig::loaderErrorSign);
    if (!sign) return;
    sign->Rect()->SetParent(GetNode(), false);
    sign->MakeFullScreen();
    // The sign covers the whole loader, so it must not take the pointer away from it.
    sign->Touchable(false);
    errorSign_ = sign;
}

bool UILoader::ErrorSignShown() const {
    UIObject* sign = errorSign_.Get();
    return sign && sign->Visible();
}

bool UILoader::HasContent() const {
    return image_->GetSprite() != nullptr;
}

// --- UIGraph ---

UIGraph::UIGraph() {
    type_ = ObjectType::Graph;
}

void UIGraph::Awake() {
    UIObject::Awake();
    image_ = GetNode()->AddComponent<Gui::Image>();
}

void UIGraph::Setup(const ObjectDesc& desc, const std::shared_ptr<UIPackage>& package) {
    UIObject::Setup(desc, package);
    if (desc.shape == GraphShape::Ellipse) {
        DrawEllipse(FromRGBA(desc.color));
    } else {
        DrawRect(FromRGBA(desc.color));
    }
}

void UIGraph::DrawRect(Engine::Color fill) {
    shape_ = GraphShape::Rect;
    // An image without a sprite fills its rectangle with the colour; clearing it also undoes an
    // earlier ellipse.
    image_->SetSprite(nullptr);
    image_->Color(fill);
}

void UIGraph::DrawEllipse(Engine::Color fill) {
    shape_ = GraphShape::Ellipse;
    image_->SetSprite(EllipseSprite());
    image_->Color(fill);
}

Engine::Color UIGraph::Color() const {
    return image_->Color();
}
void UIGraph::Color(Engine::Color color) {
    image_->Color(color);
}

// --- UIProgressBar ---

UIProgressBar::UIProgressBar() {
    type_ = ObjectType::ProgressBar;
}

void UIProgressBar::Awake() {
    UIObject::Awake();
    background_ = GetNode()->AddComponent<Gui::Image>();
    background_->Color({0, 0, 0, 0.5f});
    Engine::Node* bar = Filler(GetNode(), "bar");
    bar_ = Gui::EnsureRectTransform(bar);
    barImage_ = bar->AddComponent<Gui::Image>();
    barImage_->RaycastTarget(false);
    Update(Ratio());
}

void UIProgressBar::Setup(const ObjectDesc& desc, const std::shared_ptr<UIPackage>& package) {
    UIObject::Setup(desc, package);
    // Without sprites the background is half-transparent black and the bar a flat rectangle in the
    // description's `color`.
    ShowSprite(background_, package.get(), desc.sprite, desc.sliced,
               desc.sprite >= 0 ? Engine::Color::White() : Engine::Color{0, 0, 0, 0.5f});
    ShowSprite(barImage_, package.get(), desc.sprite2, desc.sliced,
               desc.sprite2 >= 0 ? Engine::Color::White() : FromRGBA(desc.color));
    // The description's text only decides whether there is a title; Update() overwrites it with
    // the percentage. Its colour is lineColor, or white when that is 0, since `color` already
    // tints the bar.
    if (!desc.text.empty()) {
        title_ = Label(GetNode(), "title");
        ObjectDesc font = desc;
        font.align = 1;
        font.verticalAlign = 1;
        font.color = desc.lineColor ? desc.lineColor : 0xFFFFFFFF;
        ApplyFont(title_, font);
    }
    // The maximum comes first because the value is clamped to it: a maximum of 0 with a value of
    // 150 becomes 100 of 100. onChanged is not called here.
    max_ = desc.max > 0 ? desc.max : 100;
    value_ = std::clamp(desc.value, 0.0f, max_);
    Update(Ratio());
}

float UIProgressBar::Ratio() const {
    return max_ > 0 ? std::clamp(value_ / max_, 0.0f, 1.0f) : 0.0f;
}

void UIProgressBar::Value(float value) {
    if (!std::isfinite(value)) return;
    // Compared after clamping, so setting 120 on a full bar of 100 is no change and calls no
    // handler.
    value = std::clamp(value, 0.0f, max_);
    if (value == value_) return;
    value_ = value;
    Update(Ratio());
    onChanged.Call();
}

void UIProgressBar::Max(float max) {
    if (!std::isfinite(max) || max <= 0) return;
    max_ = max;
    // Lowering the maximum pulls the value along without calling onChanged: 80 of 100 with a new
    // maximum of 50 becomes 50 of 50, a full bar.
    value_ = std::min(value_, max_);
    Update(Ratio());
}

std::string UIProgressBar::Text() const {
    return title_ ? title_->GetText() : std::string();
}

void UIProgressBar::Update(float ratio) {
    // The right anchor is the ratio itself, so 0.25 in a parent 200 wide draws 50 units, and the
    // bar keeps its share when the parent is resized.
    bar_->AnchorMax({ratio, 1});
    bar_->OffsetMax({0, 0});
    if (title_) title_->SetText(fmt::format("{:.0f}%", ratio * 100));
}

// --- UISlider ---

UISlider::UISlider() {
    type_ = ObjectType::Slider;
}

void UISlider::Awake() {
    UIProgressBar::Awake();
    Engine::Node* grip = Engine::Node::Create("grip", GetNode());
    grip->Layer(GetNode()->Layer());
    grip_ = Gui::EnsureRectTransform(grip);
    grip_->AnchorMin({0, 0});
    grip_->AnchorMax({0, 1});
    // Both anchors share one x, so this x is the grip's real width; the height follows the slider.
    grip_->SizeDelta({16, 0});
    grip->AddComponent<Gui::Image>()->RaycastTarget(false);
    GetNode()->AddComponent<SliderDrag>(this);
    ListenToPointer();
    // The base Awake() placed the bar before there was a grip, so this second pass puts the grip
    // in position.
    Update(Ratio());
}

void UISlider::Setup(const ObjectDesc& desc, const std::shared_ptr<UIPackage>& package) {
    UIProgressBar::Setup(desc, package);
    auto* image = grip_->GetComponent<Gui::Image>();
    ShowSprite(image, package.get(), desc.sprite3, false, Engine::Color::White());
    // The grip is as wide as the slider is high, but at least 8: a height of 5 gives 8 and one of
    // 30 gives 30.
    grip_->SizeDelta({std::max(8.0f, desc.height), 0});
}

void UISlider::Update(float ratio) {
    UIProgressBar::Update(ratio);
    // Null while UIProgressBar::Awake() runs, which already updates the bar.
    if (grip_) {
        grip_->AnchorMin({ratio, 0});
        grip_->AnchorMax({ratio, 1});
        grip_->AnchoredPosition({0, 0});
    }
}

// Turns a screen position into a share of the width. With r.x = -100, a width of 200 and local =
// 50 the share is 150 / 200 = 0.75, so a maximum of 100 gives 75. Positions beyond either end give
// 0 or the maximum.
void UISlider::SetFromScreen(Engine::Vector2 screen) {
    const Engine::Rect r = rect_->GetRect();
    // Without a width there is no share to compute, and the division below would be by zero.
    if (r.width <= 0) return;
    const float local = rect_->ScreenToLocal(screen).x;
    Value(std::clamp((local - r.x) / r.width, 0.0f, 1.0f) * max_);
}

void UISlider::HandlePointerDown(Gui::PointerEventData& data) {
    // A press moves the value to the pointer at once, without waiting for a drag.
    SetFromScreen(data.position);
    UIObject::HandlePointerDown(data);
}

// --- UIGroup ---

UIGroup::UIGroup() {
    type_ = ObjectType::Group;
}

// --- UIList ---

UIList::UIList() {
    type_ = ObjectType::List;
}

void UIList::Awake() {
    UIComponent::Awake();
    GetNode()->AddComponent<Gui::Image>()->Color({0, 0, 0, 0});  // takes drags between rows
    GetNode()->AddComponent<Gui::RectMask2D>();
    Engine::Node* content = Engine::Node::Create("content", GetNode());
    content->Layer(GetNode()->Layer());
    content_ = Gui::EnsureRectTransform(content);
    // The content hangs from the list's top edge and follows its width. Its anchored y is
    // therefore the distance scrolled down, which ScrollPosition() and Layout() rely on.
    content_->AnchorMin({0, 1});
    content_->AnchorMax({1, 1});
    content_->Pivot({0, 1});
    content_->SizeDelta({0, 0});
    content_->AnchoredPosition({0, 0});
    Engine::Node* pool = Engine::Node::Create("pool", GetNode());
    // Rows parked under an inactive node are not drawn but keep their objects for reuse.
    pool->SetActive(false);
    scroll_ = GetNode()->AddComponent<Gui::ScrollRect>();
    scroll_->Content(content_);
    scroll_->Horizontal(false);
    scroll_->Vertical(true);
    scroll_->SetMovementType(Gui::ScrollRect::MovementType::Elastic);
    scroll_->onValueChanged.Add([this](Engine::Vector2) { Layout(false); });
}

Engine::Node* UIList::ChildContainer() const {
    // Children belong under the scrolled content; until Awake() has made it, the list's own node
    // stands in.
    return content_ ? content_->GetNode() : GetNode();
}

void UIList::Setup(const ObjectDesc& desc, const std::shared_ptr<UIPackage>& package) {
    UIObject::Setup(desc, package);
    // A size below 1 falls back to 40 here, while ItemSize() ignores it. Either way the row height
    // stays positive for the divisions in Layout().
    itemSize_ = desc.itemSize >= 1 ? desc.itemSize : 40;
    spacing_ = std::max(0.0f, desc.spacing);
    if (!desc.itemComponent.empty()) defaultItem_ = "ui://" + package->Name() + "/" + desc.itemComponent;
    // Comes last because it lays the list out with the sizes and item component set above.
    NumItems(desc.numItems);
}

void UIList::NumItems(int count) {
    numItems_ = std::max(0, count);
    // Makes Layout() render the rows that stay in view again, not only those that newly appear.
    dirty_ = true;
    Layout(true);
}

void UIList::ItemRenderer(ListItemRenderer renderer) {
    renderer_ = std::move(renderer);
    dirty_ = true;
    Layout(true);
}

void UIList::DefaultItem(std::string url) {
    defaultItem_ = FullUrl(std::move(url));
    // Rows of the old item component go; the next layout makes new ones.
    for (auto& row : rows_) {
        if (UIObject* o = row.object.Get()) o->Dispose();
    }
    rows_.clear();
    dirty_ = true;
    Layout(true);
}

void UIList::ItemSize(float size) {
    if (!std::isfinite(size) || size < 1) return;
    itemSize_ = size;
    dirty_ = true;
    Layout(true);
}

void UIList::LineGap(float gap) {
    if (!std::isfinite(gap)) return;
    spacing_ = std::max(0.0f, gap);
    dirty_ = true;
    Layout(true);
}

float UIList::ContentHeight() const {
    // Gaps lie between rows only, so the last one is taken off: 3 items of 40 with a gap of 10
    // give 3 * 50 - 10 = 140.
    return numItems_ > 0 ? numItems_ * (itemSize_ + spacing_) - spacing_ : 0.0f;
}

float UIList::ScrollPosition() const {
    return content_->AnchoredPosition().y;
}

void UIList::ScrollPosition(float y) {
    // Zero when the content is shorter than the view, which pins the list to its top.
    const float most = std::max(0.0f, ContentHeight() - Height());
    scroll_->StopMovement();
    content_->AnchoredPosition({0, std::clamp(std::isfinite(y) ? y : 0.0f, 0.0f, most)});
    Layout(false);
}

// Scrolls the shortest way that shows the whole item. With items of 40, a gap of 10 and a view of
// 100 at the top, item 3 spans 150 to 190, so the list moves to 90. An item already in full view
// moves nothing.
void UIList::ScrollToView(int index) {
    if (index < 0 || index >= numItems_) return;
    const float top = index * (itemSize_ + spacing_);
    const float at = ScrollPosition(), view = Height();
    if (top < at) {
        ScrollPosition(top);
    } else if (top + itemSize_ > at + view) {
        ScrollPosition(top + itemSize_ - view);
    }
}

int UIList::ChildIndexToItemIndex(int childIndex) const {
    return ItemIndexOf(GetChildAt(childIndex));
}

int UIList::ItemIndexOf(const UIObject* item) const {
    for (const auto& row : rows_) {
        // Pooled rows have index -1 and so belong to no item.
        if (row.index >= 0 && row.object.Get() == item) return row.index;
    }
    return -1;
}

void UIList::RefreshVirtualList() {
    dirty_ = true;
    Layout(true);
}

void UIList::LateUpdate() {
    // Catches changes that bring no scroll event, such as a new list height. It costs little, as
    // Layout() returns early while the visible range is the same.
    Layout(false);
}

std::string UIList::FullUrl(std::string url) const {
    if (!url.empty() && url.find("://") == std::string::npos && package_)
        url = "ui://" + package_->Name() + "/" + url;
    return url;
}

std::string UIList::ItemUrl(int index) const {
    if (!provider_) return defaultItem_;
    std::string url = FullUrl(provider_(index));
    // A provider can answer with empty text to get the default item for that index.
    return url.empty() ? defaultItem_ : url;
}

void UIList::ItemProvider(ListItemProvider provider) {
    provider_ = std::move(provider);
    dirty_ = true;
    Layout(true);
}

UIObject* UIList::MakeRow(const std::string& url) {
    UIObject* row = url.empty() ? nullptr : UIPackage::CreateObjectFromURL(url);
    // With no address, or a component that cannot be created, an empty one stands in, so Layout()
    // has an object to place for each visible index.
    if (!row) row = UIObjectFactory::NewObject(ObjectType::Component, "item", nullptr);
    AddChild(row);
    row->SetXYWH(0, 0, Width(), itemSize_);
    row->SetRelations(Relation::Stretch, Relation::Near);
    // The click handler holds a handle and not `this`, so a click does nothing once the list is
    // gone.
    Engine::Handle<UIList> self(this);
    row->onClick.Add([self](std::shared_ptr<EventContext> context) {
        if (UIList* list = self.Get())
            list->onClickItem.Call({context->InputX(), context->InputY()}, context->Sender());
    });
    return row;
}

void UIList::PlaceRow(Row& row, int index) {
    // Set before the renderer runs, so ItemIndexOf() already finds this row from inside it.
    row.index = index;
    UIObject* o = row.object.Get();
    o->Y(index * (itemSize_ + spacing_));
    if (renderer_) renderer_(index, o);
}

// Brings the rows in line with the visible range: rows that left it go to the pool, rows still
// right stay, and gaps are filled from the pool or with new rows. Without `force` or dirty_ it
// stops early when the range has not moved. `force` alone does not render kept rows again; dirty_
// does.
void UIList::Layout(bool force) {
    if (!content_) return;
    const float rowH = itemSize_ + spacing_;
    const float contentH = ContentHeight();
    if (content_->SizeDelta().y != contentH) content_->SizeDelta({0, contentH});
    const float view = Height();
    // Elastic dragging can carry the content past its ends; the clamp keeps the range on real
    // items meanwhile.
    const float scroll = std::clamp(content_->AnchoredPosition().y, 0.0f, std::max(0.0f, contentH - view));
    int first = 0, last = -1;
    if (numItems_ > 0 && rowH > 0) {
        // Partly visible rows count at both ends. With rows of 50, a scroll of 120 and a view of
        // 200, first is floor(2.4) = 2 and last is floor(6.4) = 6.
        first = std::clamp(static_cast<int>(std::floor(scroll / rowH)), 0, numItems_ - 1);
        last = std::clamp(static_cast<int>(std::floor((scroll + view) / rowH)), first, numItems_ - 1);
        // Limits how many rows a very tall view or very small items can create.
        last = std::min(last, first + MAX_ROWS_IN_VIEW - 1);
    }
    if (!force && !dirty_ && first == first_ && last == last_) return;
    const bool rerender = dirty_;
    dirty_ = false;
    first_ = first;
    last_ = last;

    Engine::Node* pool = GetNode()->FindChild("pool");
    // Rows whose object was destroyed elsewhere must go first, because the loops below use
    // row.object without testing it.
    std::erase_if(rows_, [](const Row& r) { return !r.object; });
    // Rows out of view go to the pool.
    for (auto& row : rows_) {
        if (row.index >= 0 && (row.index < first || row.index > last)) {
            row.index = -1;
            row.object->Rect()->SetParent(pool, false);
        }
    }
    for (int i = first; i <= last; ++i) {
        const std::string url = ItemUrl(i);
        auto it = std::find_if(rows_.begin(), rows_.end(), [i](const Row& r) { return r.index == i; });
        if (it != rows_.end() && it->url == url) {
            if (rerender) PlaceRow(*it, i);
            continue;
        }
        if (it != rows_.end()) {
            // The row's item component changed: it waits in the pool for a row of its kind.
            it->index = -1;
            it->object->Rect()->SetParent(pool, false);
        }
        // A pooled row fits only if it was made from the same address, since a row is never turned
        // into another component.
        auto spare = std::find_if(rows_.begin(), rows_.end(),
                                  [&](const Row& r) { return r.index < 0 && r.url == url; });
        if (spare == rows_.end()) {
            rows_.push_back({Engine::Handle<UIObject>(MakeRow(url)), -1, url});
            // push_back may move the vector's storage, so the iterator is taken afresh.
            spare = rows_.end() - 1;
        } else {
            spare->object->Rect()->SetParent(content_->GetNode(), false);
        }
        PlaceRow(*spare, i);
    }
}

}  // namespace UIPkg
