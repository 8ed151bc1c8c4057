#include "platform/db/blob.h"

#include <utility>

#include "platform/db/detail.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"

namespace platform::db {

namespace {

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
  while (!bytes.empty()) {
    size_t n = bytes.size() < kSegment ? bytes.size() : kSegment;
    ISC_STATUS_ARRAY status{};
    isc_put_segment(status, &handle_, static_cast<unsigned short>(n), bytes.data());
    ThrowOnError(status, "write blob");
    bytes.remove_prefix(n);
  }
}

std::string Blob::ReadAll() {
  if (handle_ == 0 || writing_) ThrowUsage("BLOB não está aberto para leitura");
  std::string out;
  char buffer[kSegment];
  for (;;) {
    unsigned short got = 0;
    ISC_STATUS_ARRAY status{};
    ISC_STATUS rc = isc_get_segment(status, &handle_, &got, sizeof buffer, buffer);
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

BlobId Blob::Close() {
  if (handle_ == 0) ThrowUsage("BLOB não está aberto");
  ISC_STATUS_ARRAY status{};
  isc_close_blob(status, &handle_);
  ThrowOnError(status, "close blob");
  handle_ = 0;
  return id_;
}

}  // namespace platform::db
