/*
 * Moves BLOB contents between memory and the database in segments. Create or Open obtains an
 * engine handle, Write or ReadAll works on it according to the direction, and Close ends it and
 * gives the id. A handle of 0 means nothing is open, which is what the moves, the destructor and
 * the usage checks rely on.
 */
#include "platform/db/blob.h"

#include <cstdint>
#include <utility>

#include "platform/db/detail.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"

namespace platform::db {

namespace {

// Must stay within 65535, since the client library takes segment lengths as unsigned short.
constexpr size_t kSegment = 32768;

ISC_QUAD ToQuad(BlobId id) {
  ISC_QUAD q;
  q.gds_quad_high = id.high;
  q.gds_quad_low = id.low;
  return q;
}

}  // namespace

Blob Blob::Create(Transaction& transaction) {
  Blob blob;
  // Sharing the state keeps the attachment from being detached while this BLOB still holds a
  // handle on it.
  blob.state_ = transaction.State();
  blob.writing_ = true;
  ISC_QUAD quad{};
  ISC_STATUS_ARRAY status{};
  isc_create_blob2(status, &blob.state_->handle, transaction.Handle(), &blob.handle_, &quad, 0, nullptr);
  ThrowOnError(status, "create blob");
  blob.id_ = BlobId{quad.gds_quad_high, quad.gds_quad_low};
  return blob;
}

Blob Blob::Open(Transaction& transaction, BlobId id) {
  Blob blob;
  blob.state_ = transaction.State();
  blob.id_ = id;
  ISC_QUAD quad = ToQuad(id);
  ISC_STATUS_ARRAY status{};
  isc_open_blob2(status, &blob.state_->handle, transaction.Handle(), &blob.handle_, &quad, 0, nullptr);
  ThrowOnError(status, "open blob");
  return blob;
}

// The source is left with handle 0, so its destructor neither closes nor cancels the BLOB that now
// belongs here.
Blob::Blob(Blob&& other) noexcept
    : state_(std::move(other.state_)),
      handle_(std::exchange(other.handle_, 0)),
      id_(other.id_),
      writing_(other.writing_) {}

Blob& Blob::operator=(Blob&& other) noexcept {
  if (this != &other) {
    Release();
    state_ = std::move(other.state_);
    handle_ = std::exchange(other.handle_, 0);
    id_ = other.id_;
    writing_ = other.writing_;
  }
  return *this;
}

Blob::~Blob() { Release(); }

void Blob::Release() noexcept {
  if (handle_ == 0) return;
  ISC_STATUS_ARRAY status{};
  // An unfinished BLOB being written is thrown away, not half-stored.
  ISC_STATUS rc = writing_ ? isc_cancel_blob(status, &handle_) : isc_close_blob(status, &handle_);
  if (rc != 0) detail::ReportReleaseFailure(status, "blob release");
  handle_ = 0;
}

void Blob::Write(std::string_view bytes) {
  if (handle_ == 0 || !writing_) ThrowUsage("BLOB não está aberto para escrita");
  // Cuts the input into segments: 70000 bytes go out as 32768, 32768 and 4464. Empty input writes
  // nothing.
  while (!bytes.empty()) {
    size_t n = bytes.size() < kSegment ? bytes.size() : kSegment;
    ISC_STATUS_ARRAY status{};
    isc_put_segment(status, &handle_, static_cast<unsigned short>(n), bytes.data());
    ThrowOnError(status, "write blob");
    bytes.remove_prefix(n);
  }
}

namespace {

// The blob's length as the server tells it, or -1 when it does not.
int64_t TotalLength(unsigned int& handle) {
  const char item = isc_info_blob_total_length;
  char result[32] = {};
  ISC_STATUS_ARRAY status{};
  if (isc_blob_info(status, &handle, 1, &item, sizeof result, result) != 0) return -1;
  if (result[0] != isc_info_blob_total_length) return -1;
  // The reply is one item byte, a two-byte length and then the value, which is why the number
  // itself starts at offset 3.
  const auto size = static_cast<short>(isc_vax_integer(result + 1, 2));
  if (size <= 0 || size > 8) return -1;
  return isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(result + 3), size);
}

}  // namespace

std::string Blob::ReadAll() {
  if (handle_ == 0 || writing_) ThrowUsage("BLOB não está aberto para leitura");
  std::string out;
  char buffer[kSegment];
  // Reading stops at the known length: asking past the end makes the client
  // library raise and catch an exception of its own, which costs more than
  // reading a small blob.
  const int64_t total = TotalLength(handle_);
  if (total > 0) out.reserve(static_cast<size_t>(total));
  for (;;) {
    // A total of 0 ends the loop before any read; an unknown total (-1) leaves the end to
    // isc_segstr_eof below.
    if (total >= 0 && out.size() >= static_cast<size_t>(total)) break;
    unsigned short got = 0;
    ISC_STATUS_ARRAY status{};
    ISC_STATUS rc = isc_get_segment(status, &handle_, &got, sizeof buffer, buffer);
    // isc_segment means the segment was larger than the buffer: the bytes received are good and
    // the next call brings the rest.
    if (rc == 0 || rc == isc_segment) {
      out.append(buffer, got);
      continue;
    }
    if (rc == isc_segstr_eof) break;
    ThrowOnError(status, "read blob");
    break;
  }
  return out;
}

// A written BLOB has to pass through here before the object goes, because Release cancels one that
// is still open and its id would then lead to nothing.
BlobId Blob::Close() {
  if (handle_ == 0) ThrowUsage("BLOB não está aberto");
  ISC_STATUS_ARRAY status{};
  isc_close_blob(status, &handle_);
  // Throws before the handle is cleared, so after a failed close the destructor still has it to
  // release.
  ThrowOnError(status, "close blob");
  handle_ = 0;
  return id_;
}

}  // namespace platform::db
