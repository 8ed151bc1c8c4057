// TFiscalObjectList<T>: the owning list under every repeated group of the
// document model. The list owns its items; clearing or destroying it frees
// them, and an item's address stays valid while it is in the list.
// Not synchronised: a list belongs to the thread that owns its document.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace nfe {

template <typename T>
class TFiscalObjectList {
 public:
  TFiscalObjectList() = default;
  TFiscalObjectList(const TFiscalObjectList&) = delete;
  TFiscalObjectList& operator=(const TFiscalObjectList&) = delete;
  TFiscalObjectList(TFiscalObjectList&&) noexcept = default;
  TFiscalObjectList& operator=(TFiscalObjectList&&) noexcept = default;

  // Creates a new item, appends it and returns it (it is at index Count()-1).
  T& Add() {
    items_.push_back(std::make_unique<T>());
    return *items_.back();
  }
  // The item at a 0-based index. Throws std::out_of_range outside 0..Count()-1.
  T& GetItem(int index) { return *items_.at(CheckedIndex(index)); }
  const T& GetItem(int index) const { return *items_.at(CheckedIndex(index)); }
  T& Items(int index) { return GetItem(index); }
  const T& Items(int index) const { return GetItem(index); }
  T& operator[](int index) { return GetItem(index); }
  const T& operator[](int index) const { return GetItem(index); }

  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  void Clear() { items_.clear(); }
  // Frees and removes the item at `index`. Throws std::out_of_range like GetItem.
  void Delete(int index) { items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(CheckedIndex(index))); }
  void Reserve(int count) { items_.reserve(static_cast<size_t>(count)); }

  // Iteration over the items themselves (not the owning pointers).
  template <typename Ptr, typename Ref>
  class Iter {
   public:
    explicit Iter(Ptr p) : p_(p) {}
    Ref operator*() const { return **p_; }
    Iter& operator++() { ++p_; return *this; }
    bool operator!=(const Iter& o) const { return p_ != o.p_; }
    bool operator==(const Iter& o) const { return p_ == o.p_; }
   private:
    Ptr p_;
  };
  using iterator = Iter<typename std::vector<std::unique_ptr<T>>::iterator, T&>;
  using const_iterator = Iter<typename std::vector<std::unique_ptr<T>>::const_iterator, const T&>;
  iterator begin() { return iterator(items_.begin()); }
  iterator end() { return iterator(items_.end()); }
  const_iterator begin() const { return const_iterator(items_.begin()); }
  const_iterator end() const { return const_iterator(items_.end()); }

 private:
  size_t CheckedIndex(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) {
      throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    }
    return static_cast<size_t>(index);
  }

  std::vector<std::unique_ptr<T>> items_;
};

}  // namespace nfe
