/*
 * Stores the values of one message in a vector that runs parallel to its class's field list: the
 * slot at position i belongs to field i. Every accessor first turns the element name into that
 * position through Index, which also checks the kind, and then touches the slot. Setters raise the
 * slot's assigned flag, which IsStored combines with the field's required mark to tell the
 * envelope writer what to emit.
 */
#include "shared/omie/soap_message.h"

namespace shared::omie {

namespace {

const char* KindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::kText: return "text";
    case FieldKind::kInt64: return "int64";
    case FieldKind::kDecimal: return "decimal";
    case FieldKind::kFlag: return "flag";
    case FieldKind::kObject: return "object";
    case FieldKind::kList: return "list";
  }
  return "?";
}

}  // namespace

// The members are initialised in the order the class declares them, so class_ has to stay ahead of
// values_, whose size comes from it. Nothing resizes the vector later.
SoapMessage::SoapMessage(const PortSchema& port, std::string_view className)
    : port_(&port), class_(&port.Class(className)), values_(class_->fields.size()) {}

size_t SoapMessage::Index(std::string_view field) const {
  const int index = class_->FieldIndex(field);
  if (index < 0) throw ESoapSchema(class_->name + " has no field " + std::string(field));
  return static_cast<size_t>(index);
}

// The kind check keeps a caller from filling a member of the slot that the writer would not look
// at for that field.
size_t SoapMessage::Index(std::string_view field, FieldKind kind) const {
  const size_t index = Index(field);
  if (class_->fields[index].kind != kind) {
    throw ESoapSchema(class_->name + "." + std::string(field) + " is not a " + KindName(kind) + " field");
  }
  return index;
}

void SoapMessage::SetText(std::string_view field, std::string value) {
  Value& v = values_[Index(field, FieldKind::kText)];
  v.text = std::move(value);
  v.assigned = true;
}

void SoapMessage::SetInt64(std::string_view field, int64_t value) {
  Value& v = values_[Index(field, FieldKind::kInt64)];
  v.int64 = value;
  v.assigned = true;
}

void SoapMessage::SetDecimal(std::string_view field, std::string text) {
  Value& v = values_[Index(field, FieldKind::kDecimal)];
  v.text = std::move(text);
  v.assigned = true;
}

void SoapMessage::SetFlag(std::string_view field, bool value) {
  Value& v = values_[Index(field, FieldKind::kFlag)];
  v.flag = value;
  v.assigned = true;
}

SoapMessage& SoapMessage::NewObject(std::string_view field) {
  const size_t index = Index(field, FieldKind::kObject);
  Value& v = values_[index];
  // The nested object is built from the same port, so its class name resolves in the same scope.
  // Replacing an earlier object destroys it, along with any reference a caller still holds to it.
  v.object = std::make_unique<SoapMessage>(*port_, class_->fields[index].typeName);
  v.assigned = true;
  return *v.object;
}

SoapMessage& SoapMessage::AddItem(std::string_view field) {
  const size_t index = Index(field, FieldKind::kList);
  Value& v = values_[index];
  // Items are held by pointer, so a reference returned earlier stays valid when the vector grows.
  v.list.push_back(std::make_unique<SoapMessage>(*port_, class_->fields[index].typeName));
  v.assigned = true;
  return *v.list.back();
}

void SoapMessage::SetList(std::string_view field) { values_[Index(field, FieldKind::kList)].assigned = true; }

const std::string& SoapMessage::Text(std::string_view field) const {
  return values_[Index(field, FieldKind::kText)].text;
}

int64_t SoapMessage::Int64(std::string_view field) const { return values_[Index(field, FieldKind::kInt64)].int64; }

std::optional<std::string> SoapMessage::Decimal(std::string_view field) const {
  const Value& v = values_[Index(field, FieldKind::kDecimal)];
  // Keeps a decimal that was never set apart from one set to an empty text.
  if (!v.assigned) return std::nullopt;
  return v.text;
}

bool SoapMessage::Flag(std::string_view field) const { return values_[Index(field, FieldKind::kFlag)].flag; }

const SoapMessage* SoapMessage::Object(std::string_view field) const {
  return values_[Index(field, FieldKind::kObject)].object.get();
}

const std::vector<std::unique_ptr<SoapMessage>>& SoapMessage::List(std::string_view field) const {
  return values_[Index(field, FieldKind::kList)].list;
}

bool SoapMessage::IsStored(std::string_view field) const {
  const size_t index = Index(field);
  // A required field answers true even when no setter ran, so it is written with its default;
  // IsAssigned is the one that tells the two cases apart.
  return class_->fields[index].required || values_[index].assigned;
}

bool SoapMessage::IsAssigned(std::string_view field) const { return values_[Index(field)].assigned; }

}  // namespace shared::omie
