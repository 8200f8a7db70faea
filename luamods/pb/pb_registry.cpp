#include "pb/pb_registry.hpp"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/descriptor_database.h>

#include <algorithm>
#include <set>
#include <vector>

namespace LuaPb {

namespace gp = google::protobuf;

namespace {

constexpr std::uint32_t kDenseLimit = 512;

std::string_view WithoutDot(std::string_view name) {
    if (!name.empty() && name.front() == '.') name.remove_prefix(1);
    return name;
}

// Serves the files of the set being loaded first, then those of earlier loads, by file name only:
// imports resolve across loads and an earlier file never clashes with a newer one.
class FileSource : public gp::DescriptorDatabase {
  public:
    FileSource(const std::vector<const gp::FileDescriptorProto*>& current,
               const std::map<std::string, std::string>& earlier)
        : current_(current), earlier_(earlier) {}

    bool FindFileByName(const std::string& name, gp::FileDescriptorProto* out) override {
        for (const gp::FileDescriptorProto* file : current_) {
            if (file->name() == name) {
                out->CopyFrom(*file);
                return true;
            }
        }
        auto it = earlier_.find(name);
        return it != earlier_.end() && out->ParseFromString(it->second);
    }
    bool FindFileContainingSymbol(const std::string&, gp::FileDescriptorProto*) override { return false; }
    bool FindFileContainingExtension(const std::string&, int, gp::FileDescriptorProto*) override {
        return false;
    }

  private:
    const std::vector<const gp::FileDescriptorProto*>& current_;
    const std::map<std::string, std::string>& earlier_;
};

class FirstError : public gp::DescriptorPool::ErrorCollector {
  public:
    void AddError(const std::string& filename, const std::string& element, const gp::Message*, ErrorLocation,
                  const std::string& message) override {
        if (text.empty()) text = filename + ": " + (element.empty() ? "" : element + ": ") + message;
    }
    std::string text;
};

void EncodeTag(std::uint32_t number, Wire wire, std::uint8_t* out, std::uint8_t& len) {
    std::uint32_t v = (number << 3) | wire;
    len = 0;
    while (v >= 0x80) {
        out[len++] = static_cast<std::uint8_t>(v | 0x80);
        v >>= 7;
    }
    out[len++] = static_cast<std::uint8_t>(v);
}

void CompileDefault(const gp::FieldDescriptor* f, Field& field) {
    using CT = gp::FieldDescriptor::CppType;
    field.hasExplicitDefault = f->has_default_value();
    if (field.hasExplicitDefault) {
        gp::FieldDescriptorProto proto;
        f->CopyTo(&proto);
        field.defaultText = proto.default_value();
    }
    if (f->is_repeated()) return;
    switch (f->cpp_type()) {
        case CT::CPPTYPE_INT32:
            field.defInt = f->default_value_int32();
            break;
        case CT::CPPTYPE_INT64:
            field.defInt = f->default_value_int64();
            break;
        case CT::CPPTYPE_UINT32:
            field.defUInt = f->default_value_uint32();
            break;
        case CT::CPPTYPE_UINT64:
            field.defUInt = f->default_value_uint64();
            break;
        case CT::CPPTYPE_DOUBLE:
            field.defNumber = f->default_value_double();
            break;
        case CT::CPPTYPE_FLOAT:
            field.defNumber = f->default_value_float();
            break;
        case CT::CPPTYPE_BOOL:
            field.defBool = f->default_value_bool();
            break;
        case CT::CPPTYPE_STRING:
            field.defString = f->default_value_string();
            break;
        case CT::CPPTYPE_ENUM:
            field.defInt = f->default_value_enum()->number();
            break;
        case CT::CPPTYPE_MESSAGE:
            break;
    }
}

}  // namespace

const Field* Type::FindByName(std::string_view name) const {
    for (const Field& f : fields) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

Type* Registry::GetType(const std::string& fullName) {
    auto& slot = types_[fullName];
    if (!slot) {
        slot = std::make_unique<Type>();
        slot->fullName = fullName;
    }
    return slot.get();
}

EnumType* Registry::GetEnum(const std::string& fullName) {
    auto& slot = enums_[fullName];
    if (!slot) {
        slot = std::make_unique<EnumType>();
        slot->fullName = fullName;
    }
    return slot.get();
}

const Type* Registry::FindType(std::string_view name) const {
    auto it = types_.find(WithoutDot(name));
    return it != types_.end() && it->second->defined ? it->second.get() : nullptr;
}

const EnumType* Registry::FindEnum(std::string_view name) const {
    auto it = enums_.find(WithoutDot(name));
    return it != enums_.end() && it->second->defined ? it->second.get() : nullptr;
}

namespace {

class Compiler {
  public:
    explicit Compiler(Registry& registry) : registry_(registry) {}

    void File(const gp::FileDescriptor* file) {
        for (int i = 0; i < file->enum_type_count(); ++i)
            Enum(file->enum_type(i));
        for (int i = 0; i < file->message_type_count(); ++i)
            Message(file->message_type(i));
    }

  private:
    void Enum(const gp::EnumDescriptor* d) {
        EnumType* e = registry_.GetEnum(d->full_name());
        e->shortName = d->name();
        e->values.clear();
        e->byName.clear();
        e->byNumber.clear();
        for (int i = 0; i < d->value_count(); ++i) {
            const gp::EnumValueDescriptor* v = d->value(i);
            e->values.emplace_back(v->name(), v->number());
            e->byName.emplace(v->name(), v->number());
            e->byNumber.emplace(v->number(), v->name());  // first name wins for aliases
        }
        e->defined = true;
    }

    void Message(const gp::Descriptor* d) {
        for (int i = 0; i < d->enum_type_count(); ++i)
            Enum(d->enum_type(i));
        for (int i = 0; i < d->nested_type_count(); ++i)
            Message(d->nested_type(i));

        Type* t = registry_.GetType(d->full_name());
        t->shortName = d->name();
        t->mapEntry = d->options().map_entry();
        t->proto3 = d->file()->syntax() == gp::FileDescriptor::SYNTAX_PROTO3;
        t->oneofs.clear();
        for (int i = 0; i < d->real_oneof_decl_count(); ++i)
            t->oneofs.push_back(d->oneof_decl(i)->name());

        std::vector<const gp::FieldDescriptor*> order;
        for (int i = 0; i < d->field_count(); ++i)
            order.push_back(d->field(i));
        std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->number() < b->number(); });

        t->fields.clear();
        t->anyFillable = t->anyImplicit = false;
        for (const gp::FieldDescriptor* f : order) {
            t->fields.push_back(CompileField(f));
            const Field& field = t->fields.back();
            if (!field.repeated && !field.message && field.oneof < 0) {
                t->anyFillable = true;
                if (!field.presence) t->anyImplicit = true;
            }
        }

        std::uint32_t maxNumber = t->fields.empty() ? 0 : t->fields.back().number;
        t->byNumber.assign(std::min(maxNumber + 1, kDenseLimit), -1);
        t->sparse.clear();
        for (std::size_t i = 0; i < t->fields.size(); ++i) {
            std::uint32_t n = t->fields[i].number;
            if (n < t->byNumber.size()) {
                t->byNumber[n] = static_cast<std::int32_t>(i);
            } else {
                t->sparse.emplace(n, static_cast<std::int32_t>(i));
            }
        }
        t->defined = true;
    }

    Field CompileField(const gp::FieldDescriptor* f) {
        Field field;
        field.name = f->name();
        field.number = static_cast<std::uint32_t>(f->number());
        field.kind = static_cast<Kind>(f->type());
        field.wire = NaturalWire(field.kind);
        field.repeated = f->is_repeated();
        field.packed = f->is_packed();
        field.map = f->is_map();
        field.presence = f->has_presence();
        field.required = f->is_required();
        if (const gp::OneofDescriptor* o = f->real_containing_oneof()) field.oneof = o->index();
        if (const gp::Descriptor* m = f->message_type()) {
            field.message = registry_.GetType(m->full_name());
            field.typeName = m->full_name();
        }
        if (const gp::EnumDescriptor* e = f->enum_type()) {
            field.enumType = registry_.GetEnum(e->full_name());
            field.typeName = e->full_name();
        }
        CompileDefault(f, field);
        EncodeTag(field.number, field.wire, field.tag, field.tagLen);
        EncodeTag(field.number, Len, field.lenTag, field.lenTagLen);
        return field;
    }

    Registry& registry_;
};

}  // namespace

bool Registry::Load(std::string_view bytes, std::string& error) {
    gp::FileDescriptorSet set;
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        error = "descriptor set larger than 2 GB";
        return false;
    }
    if (!set.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
        error = "malformed FileDescriptorSet";
        return false;
    }
    std::vector<const gp::FileDescriptorProto*> current;
    std::set<std::string> names;
    for (const gp::FileDescriptorProto& file : set.file()) {
        if (names.insert(file.name()).second) current.push_back(&file);
    }

    // Build every file before touching the registry, so a failed load changes nothing.
    FileSource source(current, files_);
    FirstError errors;
    gp::DescriptorPool pool(&source, &errors);
    std::vector<const gp::FileDescriptor*> built;
    for (const gp::FileDescriptorProto* file : current) {
        const gp::FileDescriptor* d = pool.FindFileByName(file->name());
        if (!d) {
            error = errors.text.empty() ? "cannot build " + file->name() : errors.text;
            return false;
        }
        built.push_back(d);
    }

    Compiler compiler(*this);
    for (const gp::FileDescriptor* d : built)
        compiler.File(d);
    for (const gp::FileDescriptorProto* file : current)
        file->SerializeToString(&files_[file->name()]);
    ++generation;
    return true;
}

void Registry::Clear() {
    types_.clear();
    enums_.clear();
    files_.clear();
    ++generation;
}

void Registry::Clear(std::string_view name) {
    name = WithoutDot(name);
    // Other types may point at this one, so it stays allocated and only stops being defined.
    if (auto it = types_.find(name); it != types_.end()) it->second->defined = false;
    if (auto it = enums_.find(name); it != enums_.end()) it->second->defined = false;
    ++generation;
}

}  // namespace LuaPb
