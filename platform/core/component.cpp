#include "platform/core/component.h"

namespace platform {

Component::~Component() {
  // Copy first: each partner removes itself from our set while being told.
  std::set<Component*> partners;
  partners.swap(linked_);
  for (Component* partner : partners) {
    partner->linked_.erase(this);
    partner->Notification(this);
  }
}

void Component::FreeNotification(Component* other) {
  if (other == nullptr || other == this) return;
  linked_.insert(other);
  other->linked_.insert(this);
}

void Component::RemoveFreeNotification(Component* other) {
  if (other == nullptr) return;
  linked_.erase(other);
  other->linked_.erase(this);
}

}  // namespace platform
