// TypedMessage: the base of the generated typed message classes. A typed
// object either owns its SoapMessage (a new request, a reply handed over by a
// call) or is a view of one owned elsewhere (a nested object or list item of
// an owning message, valid while that message lives). Move-only; not shared
// between threads.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/omie/omie_soap_client.h"
#include "shared/omie/soap_message.h"

namespace shared::omie {

class TypedMessage {
 public:
  TypedMessage(TypedMessage&&) noexcept = default;
  TypedMessage& operator=(TypedMessage&&) noexcept = default;

  SoapMessage& Message() { return *message_; }
  const SoapMessage& Message() const { return *message_; }
  // True when this object owns its message (and frees it with itself).
  bool Owns() const { return owned_ != nullptr; }

 protected:
  TypedMessage(const PortSchema& port, const char* className)
      : owned_(std::make_unique<SoapMessage>(port, className)), message_(owned_.get()) {}
  TypedMessage(SoapMessage& message, const char* className) : message_(&message) { Check(className); }
  TypedMessage(std::unique_ptr<SoapMessage> message, const char* className)
      : owned_(std::move(message)), message_(owned_.get()) {
    Check(className);
  }

  // Views handed out by const getters still allow setters on nested objects:
  // the tree belongs to the owning message, which decides constness.
  SoapMessage& Msg() const { return *message_; }

  template <typename T>
  std::optional<T> Nested(const char* field) const {
    const SoapMessage* nested = message_->Object(field);
    if (nested == nullptr) return std::nullopt;
    return T(const_cast<SoapMessage&>(*nested));
  }

  template <typename T>
  std::vector<T> Items(const char* field) const {
    std::vector<T> items;
    for (const auto& item : message_->List(field)) items.emplace_back(*item);
    return items;
  }

 private:
  void Check(const char* className) const {
    if (message_ == nullptr || message_->Class().name != className) {
      throw ESoapSchema(std::string("message is not a ") + className);
    }
  }

  std::unique_ptr<SoapMessage> owned_;
  SoapMessage* message_;
};

}  // namespace shared::omie
