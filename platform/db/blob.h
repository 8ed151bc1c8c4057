// Blob: one BLOB being written or read within a transaction. Move-only owner
// of the engine's BLOB handle; the destructor cancels a BLOB being written and
// closes one being read, never throwing. Same thread rule as its connection.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform::db {

namespace detail {
struct AttachmentState;
}
class Transaction;

// The engine's BLOB id, as a column or parameter holds it.
struct BlobId {
  int32_t high = 0;
  uint32_t low = 0;
};

class Blob {
 public:
  // Creates a new BLOB to write into. Throws DbError.
  static Blob Create(Transaction& transaction);
  // Opens an existing BLOB to read. Throws DbError.
  static Blob Open(Transaction& transaction, BlobId id);

  Blob(Blob&&) noexcept;
  Blob& operator=(Blob&&) noexcept;
  ~Blob();

  // Appends raw bytes. Requires: created by Create and not closed. Throws DbError.
  void Write(std::string_view bytes);
  // Reads all remaining raw bytes. Requires: opened by Open. Throws DbError.
  std::string ReadAll();
  // Finishes the BLOB and returns its id (to bind to a column). Throws DbError.
  BlobId Close();

 private:
  Blob() = default;
  void Release() noexcept;

  std::shared_ptr<detail::AttachmentState> state_;
  unsigned int handle_ = 0;
  BlobId id_;
  bool writing_ = false;
};

}  // namespace platform::db
