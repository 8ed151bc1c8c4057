// SoapMessage: one Omie request or reply object of a declared class. Fields
// are reached by their element names and checked against the class (a wrong
// name or kind throws ESoapSchema). An optional field carries a presence flag,
// false in a new object, that its setter turns on even for "" or 0; a required
// field has none and is always written. Nested objects and list items are
// owned by the message, so freeing a reply frees its whole tree. Not shared
// between threads; the schema it points to must outlive it (ports are static).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/omie/soap_schema.h"

namespace shared::omie {

class SoapMessage {
 public:
  // A new, empty object of the port's class `className`. Throws ESoapSchema
  // when the port declares no such class.
  SoapMessage(const PortSchema& port, std::string_view className);
  SoapMessage(const SoapMessage&) = delete;
  SoapMessage& operator=(const SoapMessage&) = delete;

  const PortSchema& Port() const { return *port_; }
  const ClassDef& Class() const { return *class_; }

  // Setters store the value and set the presence flag.
  void SetText(std::string_view field, std::string value);
  void SetInt64(std::string_view field, int64_t value);
  void SetDecimal(std::string_view field, std::string text);
  void SetFlag(std::string_view field, bool value);
  // A new nested object in `field`, replacing any earlier one.
  SoapMessage& NewObject(std::string_view field);
  // A new item at the end of the list `field`.
  SoapMessage& AddItem(std::string_view field);
  // Marks the list `field` as given, with whatever items it holds (none).
  void SetList(std::string_view field);

  // Reads return the value whatever the presence flag says: "", 0, false, or
  // nothing for a decimal or object never set.
  const std::string& Text(std::string_view field) const;
  int64_t Int64(std::string_view field) const;
  std::optional<std::string> Decimal(std::string_view field) const;
  bool Flag(std::string_view field) const;
  const SoapMessage* Object(std::string_view field) const;
  const std::vector<std::unique_ptr<SoapMessage>>& List(std::string_view field) const;

  // The presence flag of an optional field; true for a required one.
  bool IsStored(std::string_view field) const;
  // Whether the setter of `field` ran (required fields included).
  bool IsAssigned(std::string_view field) const;

 private:
  struct Value {
    bool assigned = false;
    std::string text;  // text, or the decimal's digits
    int64_t int64 = 0;
    bool flag = false;
    std::unique_ptr<SoapMessage> object;
    std::vector<std::unique_ptr<SoapMessage>> list;
  };

  size_t Index(std::string_view field, FieldKind kind) const;
  size_t Index(std::string_view field) const;

  const PortSchema* port_;
  const ClassDef* class_;
  std::vector<Value> values_;
};

}  // namespace shared::omie
