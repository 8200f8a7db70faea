#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/delegate.hpp"
#include "uipkg/ui_object.hpp"

namespace Gui {
class Image;
class Text;
class InputField;
class ScrollRect;
class Sprite;
}  // namespace Gui

namespace UIPkg {

class NTexture;

// A sprite of the package's atlas, stretched (simple) or in nine slices.
class UIImage : public UIObject {
  public:
    UIImage();
    // The sprite as "ui://Package/sprite" or the sprite's name in this object's package.
    std::string Url() const override { return url_; }
    void Url(std::string url) override;
    Engine::Color Color() const;
    void Color(Engine::Color color);
    Gui::Image* GetImage() const noexcept { return image_; }
    void Setup(const ObjectDesc& desc, const std::shared_ptr<UIPackage>& package) override;

  protected:
    void Awake() override;
    bool HasHitGraphic() const override { return true; }

  private:
    Gui::Image* image_ = nullptr;
    std::string url_;
};

// A label; the rich-text kind reads colour, bold and italic tags.
class UIText : public UIObject {
  public:
    UIText();
    std::string Text() const override;
    void Text(std::string text) override;
    int FontSize() const;
    void FontSize(int size);
    Engine::Color Color() const;
    void Color(Engine::Color color);
    // A registered font's name ("" the default font).
    void Font(const std::string& name);
    Gui::Text* GetLabel() const noexcept { return label_; }
    void Setup(const ObjectDesc& desc, const std::shared_ptr<UIPackage>& package) override;

  protected:
    void Awake() override;
    bool HasHitGraphic() const override { return true; }
    Gui::Text* label_ = nullptr;
};

class UIRichText : public UIText {
  public:
    UIRichText();

  protected:
    void Awake() override;
};

// A button: a title over an up look that shows its down look while pressed.
class UIButton : public UIObject {
  public:
    UIButton();
    std::string Text() const override;
    void Text(std::string text) override;
    std::string Title() const { return Text(); }
    void Title(std::string title) { Text(std::move(title)); }
    bool Selected() const noexcept { return down_; }
    void Setup(const ObjectDesc& desc, const std::shared_ptr<UIPackage>& package) override;
    void HandlePointerDown(Gui::PointerEventData& data) override;
    void HandlePointerUp(Gui::PointerEventData& data) override;

  protected:
    void Awake() override;
    bool HasHitGraphic() const override { return true; }

  private:
    void ShowLook(bool down);
    Gui::Image* look_ = nullptr;
    Gui::Text* title_ = nullptr;
    std::shared_ptr<Gui::Sprite> up_, downSprite_;
    Engine::Color upColor_ = Engine::Color::White();
    bool down_ = false;
};

// Editable single-line text with a placeholder; onChanged on every edit.
class UITextInput : public UIObject {
  public:
    UITextInput();
    std::string Text() const override;
    void Text(std::string text) override;
    std::string PromptText() const;
    void PromptText(std::string text);
    Gui::InputField* GetField() const noexcept { return field_; }
    void Setup(const ObjectDesc& desc, const std::shared_ptr<UIPackage>& package) override;

  protected:
    void Awake() override;
    bool HasHitGraphic() const override { return true; }

  private:
    Gui::Image* background_ = nullptr;
    Gui::InputField* field_ = nullptr;
    Gui::Text* text_ = nullptr;
    Gui::Text* placeholder_ = nullptr;
};

// Shows a picture given by url: "ui://Package/sprite" from a package, anything else through
// LoadExternal, which a replacement loader class overrides. A failed load shows the error sign
// configured in UIConfig::loaderErrorSign.
class UILoader : public UIObject {
  public:
    UILoader();
    ~UILoader() override;
    std::string Url() const override { return url_; }
    void Url(std::string url) override;
    // The texture shown after an external load, or nullptr.
    const std::shared_ptr<NTexture>& Texture() const noexcept { return texture_; }
    bool ShowErrorSign() const noexcept { return showErrorSign_; }
    void ShowErrorSign(bool show) { showErrorSign_ = show; }
    bool ErrorSignShown() const;
    // Whether a picture is shown.
    bool HasContent() const;
    void Setup(const ObjectDesc& desc, const std::shared_ptr<UIPackage>& package) override;

  protected:
    void Awake() override;
    bool HasHitGraphic() const override { return true; }
    // Called for a source that is not a package resource; the base reports the load as failed.
    virtual void LoadExternal();
    virtual void FreeExternal(const std::shared_ptr<NTexture>& texture) {}
    void OnExternalLoadSuccess(std::shared_ptr<NTexture> texture);
    void OnExternalLoadFailed();

  private:
    void Clear();
    void SetErrorSign(bool shown);
    Gui::Image* image_ = nullptr;
    std::string url_;
    std::shared_ptr<NTexture> texture_;
    bool showErrorSign_ = true;
    Engine::Handle<UIObject> errorSign_;
};

// A rectangle or an ellipse in a colour.
class UIGraph : public UIObject {
  public:
    UIGraph();
    Engine::Color Color() const;
    void Color(Engine::Color color);
    void DrawRect(Engine::Color fill);
    void DrawEllipse(Engine::Color fill);
    GraphShape Shape() const noexcept { return shape_; }
    void Setup(const ObjectDesc& desc, const std::shared_ptr<UIPackage>& package) override;

  protected:
    void Awake() override;
    bool HasHitGraphic() const override { return true; }

  private:
    Gui::Image* image_ = nullptr;
    GraphShape shape_ = GraphShape::Rect;
};

// A bar filled to value / max over its background, with an optional percentage title.
class UIProgressBar : public UIObject {
  public:
    UIProgressBar();
    float Value() const noexcept { return value_; }
    void Value(float value);
    float Max() const noexcept { return max_; }
    void Max(float max);
    std::string Text() const override;
    void Setup(const ObjectDesc& desc, const std::shared_ptr<UIPackage>& package) override;
    Gui::RectTransform* Bar() const noexcept { return bar_; }

  protected:
    void Awake() override;
    bool HasHitGraphic() const override { return true; }
    virtual void Update(float ratio);
    float Ratio() const;
    Gui::Image* background_ = nullptr;
    Gui::RectTransform* bar_ = nullptr;
    Gui::Image* barImage_ = nullptr;
    Gui::Text* title_ = nullptr;
    float value_ = 0, max_ = 100;
};

// A progress bar whose value the pointer sets (press or drag along it); onChanged on every change.
class UISlider : public UIProgressBar {
  public:
    UISlider();
    void Setup(const ObjectDesc& desc, const std::shared_ptr<UIPackage>& package) override;
    // Sets the value from a screen point over the slider.
    void SetFromScreen(Engine::Vector2 screen);
    void HandlePointerDown(Gui::PointerEventData& data) override;

  protected:
    void Awake() override;
    void Update(float ratio) override;

  private:
    Gui::RectTransform* grip_ = nullptr;
};

// A container whose children move and hide with it.
class UIGroup : public UIComponent {
  public:
    UIGroup();
};

// Renders row `index` into `item` (a row object made from the list's item component).
using ListItemRenderer = Engine::Delegate<void(int, UIObject*)>;
// The item component's url for row `index` ("" the list's default).
using ListItemProvider = Engine::Delegate<std::string(int)>;

// A vertical list of numItems rows of one item component. It is virtual: only the rows in view (and
// one more) exist; scrolling re-renders recycled rows through itemRenderer.
class UIList : public UIComponent {
  public:
    // Rows that exist at most, however tall the list is for its rows (rows are at least 1 unit high).
    static constexpr int MAX_ROWS_IN_VIEW = 1000;
    UIList();
    int NumItems() const noexcept { return numItems_; }
    void NumItems(int count);
    const ListItemRenderer& ItemRenderer() const noexcept { return renderer_; }
    void ItemRenderer(ListItemRenderer renderer);
    // The item component of each row, when rows differ; "" from it means the default item.
    const ListItemProvider& ItemProvider() const noexcept { return provider_; }
    void ItemProvider(ListItemProvider provider);
    // "ui://Package/Component" or a component of the list's package.
    const std::string& DefaultItem() const noexcept { return defaultItem_; }
    void DefaultItem(std::string url);
    float ItemSize() const noexcept { return itemSize_; }
    // Row height in design units, at least 1.
    void ItemSize(float size);
    float LineGap() const noexcept { return spacing_; }
    void LineGap(float gap);
    // Scroll offset from the top in design units; clamped to the content.
    float ScrollPosition() const;
    void ScrollPosition(float y);
    void ScrollToView(int index);
    // The row index an existing row object shows, or -1.
    int ChildIndexToItemIndex(int childIndex) const;
    int ItemIndexOf(const UIObject* item) const;
    // Re-renders every row in view.
    void RefreshVirtualList();
    // The content's height in design units.
    float ContentHeight() const;

    // Raised with the row clicked as the context's sender.
    EventListener onClickItem{this, "onClickItem"};

    void Setup(const ObjectDesc& desc, const std::shared_ptr<UIPackage>& package) override;

  protected:
    void Awake() override;
    void LateUpdate() override;
    bool HasHitGraphic() const override { return true; }
    Engine::Node* ChildContainer() const override;

  private:
    struct Row {
        Engine::Handle<UIObject> object;
        int index = -1;
        std::string url;  // the item component it was made from
    };
    void Layout(bool force);
    UIObject* MakeRow(const std::string& url);
    std::string ItemUrl(int index) const;
    std::string FullUrl(std::string url) const;
    void PlaceRow(Row& row, int index);

    Gui::ScrollRect* scroll_ = nullptr;
    Gui::RectTransform* content_ = nullptr;
    int numItems_ = 0;
    float itemSize_ = 40, spacing_ = 0;
    std::string defaultItem_;
    ListItemRenderer renderer_;
    ListItemProvider provider_;
    std::vector<Row> rows_;  // rows in use, and pooled ones (index -1, hidden)
    int first_ = -1, last_ = -1;
    bool dirty_ = true;
};

}  // namespace UIPkg
