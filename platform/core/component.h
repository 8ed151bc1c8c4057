// Component: the base of objects that refer to one another without owning
// (connections, structures, extractors, executors). A component asks another
// for a free notification; when either goes, the other's Notification runs and
// clears its reference, so no pointer outlives its object. Single-threaded:
// components that know each other live on one thread.
#pragma once

#include <set>
#include <string>

namespace platform {

class Component {
 public:
  explicit Component(std::string name = {}) : name_(std::move(name)) {}
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  // Tells every component that asked for it that this one is going.
  virtual ~Component();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Both components are told when the other is destroyed (the link is mutual,
  // as a reference may run either way). Null is ignored.
  void FreeNotification(Component* other);
  void RemoveFreeNotification(Component* other);

 protected:
  // `gone` is being destroyed: forget every reference to it. Runs while
  // `gone`'s own destructor runs, so only its address may be compared.
  virtual void Notification(Component* gone) { (void)gone; }

 private:
  std::string name_;
  std::set<Component*> linked_;
};

}  // namespace platform
