/*
 * Reads an attachment's properties, its database's default character set, and a server's version
 * as the services manager gives it. The first and last send a list of item codes and walk the
 * reply as item byte, two-byte length and value, until an end or truncation mark. The character
 * set comes from a plain query in its own read-only transaction. Engine errors become exceptions
 * through ThrowOnError, while a failed detach is only reported.
 */
#include "platform/db/database_info.h"

#include <ibase.h>

#include <vector>

#include "platform/core/ascii_text.h"
#include "platform/db/detail.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace platform::db {

namespace {

// Reply integers come least significant byte first whatever the host's order, so the bytes 00 20
// with length 2 give 8192.
int ReadInt(const char* p, short length) { return static_cast<int>(isc_vax_integer(p, length)); }

// The services manager's handle, detached when the scope ends.
struct ServiceHandle {
  isc_svc_handle handle = 0;
  ~ServiceHandle() {
    // A zero handle means no attach succeeded, so there is nothing to detach. A failure below is
    // reported and not thrown, because this may run while another exception is unwinding.
    if (handle == 0) return;
    ISC_STATUS_ARRAY status{};
    if (isc_service_detach(status, &handle) != 0) detail::ReportReleaseFailure(status, "service detach");
  }
};

// Appends the tag, one length byte and the text, so "abc" takes five bytes. The single length byte
// sets the limit of 255, and an empty value leaves its tag out altogether.
void AddSpbString(std::string& spb, char tag, const std::string& value) {
  if (value.empty()) return;
  if (value.size() > 255) ThrowUsage("parâmetro de serviço longo demais");
  spb.push_back(tag);
  spb.push_back(static_cast<char>(value.size()));
  spb.append(value);
}

}  // namespace

DatabaseInfo ReadDatabaseInfo(const Connection& connection) {
  const auto& state = connection.State();
  const char items[] = {isc_info_version,        isc_info_ods_version,   isc_info_ods_minor_version,
                        isc_info_page_size,      isc_info_forced_writes, isc_info_num_buffers,
                        isc_info_sweep_interval, isc_info_db_read_only,  isc_info_implementation,
                        isc_info_db_sql_dialect, isc_info_end};
  std::vector<char> buffer(1024, 0);
  ISC_STATUS_ARRAY status{};
  isc_database_info(status, &state->handle, sizeof items, items, static_cast<short>(buffer.size()),
                    buffer.data());
  ThrowOnError(status, "database info");

  DatabaseInfo info;
  const char* p = buffer.data();
  const char* end = buffer.data() + buffer.size();
  // Three bytes are the smallest whole entry: the item code and its length. Items absent from the
  // reply keep their DatabaseInfo defaults.
  while (p + 3 <= end && *p != isc_info_end && *p != isc_info_truncated) {
    char item = *p++;
    short length = static_cast<short>(isc_vax_integer(p, 2));
    p += 2;
    if (length < 0 || p + length > end) break;
    switch (item) {
      case isc_info_version:
        // A count of strings, then each as length byte + text; the first one
        // is the server's version.
        if (length >= 2) {
          // Goes through unsigned char because plain char may be signed: a length of 200 would
          // otherwise become -56 and pass the check below.
          int size = static_cast<unsigned char>(p[1]);
          if (2 + size <= length) info.version.assign(p + 2, size);
        }
        break;
      case isc_info_ods_version: info.odsMajor = ReadInt(p, length); break;
      case isc_info_ods_minor_version: info.odsMinor = ReadInt(p, length); break;
      case isc_info_page_size: info.pageSize = ReadInt(p, length); break;
      case isc_info_forced_writes: info.forcedWrites = ReadInt(p, length) != 0; break;
      case isc_info_num_buffers: info.numBuffers = ReadInt(p, length); break;
      case isc_info_sweep_interval: info.sweepInterval = ReadInt(p, length); break;
      case isc_info_db_read_only: info.readOnly = ReadInt(p, length) != 0; break;
      case isc_info_implementation:
        // A count, then implementation number and class of each layer.
        if (length >= 3) {
          info.implementationNo = static_cast<unsigned char>(p[1]);
          info.implementationClass = static_cast<unsigned char>(p[2]);
        }
        break;
      case isc_info_db_sql_dialect: info.sqlDialect = ReadInt(p, length); break;
      default: break;
    }
    // Steps by the stated length, so an item the switch does not know is skipped whole.
    p += length;
  }
  return info;
}

std::string ReadDatabaseCharset(const Connection& connection) {
  Transaction transaction(connection, {.isolation = Isolation::kReadCommitted, .readOnly = true});
  Statement statement(transaction, "SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE");
  statement.Execute();
  std::string charset;
  // A missing row and a missing value both end as an empty string.
  if (statement.Fetch()) charset = std::string(TrimSpace(statement.GetText(0).value_or("")));
  transaction.Commit();
  return charset;
}

ServerVersionInfo ReadServerVersion(const ServiceParams& params) {
  std::string spb;
  spb.push_back(isc_spb_version);
  spb.push_back(isc_spb_current_version);
  AddSpbString(spb, isc_spb_user_name, params.user);
  AddSpbString(spb, isc_spb_password, params.password);
  std::string name = params.host.empty() ? std::string("service_mgr") : params.host + ":service_mgr";

  // Declared ahead of the calls that can throw, so that a failed query still detaches on the way
  // out.
  ServiceHandle service;
  ISC_STATUS_ARRAY status{};
  isc_service_attach(status, 0, name.c_str(), &service.handle, static_cast<unsigned short>(spb.size()),
                     spb.data());
  ThrowOnError(status, "service attach");

  const char request[] = {isc_info_svc_server_version, isc_info_svc_implementation};
  std::vector<char> buffer(1024, 0);
  isc_service_query(status, &service.handle, nullptr, 0, nullptr, sizeof request, request,
                    static_cast<unsigned short>(buffer.size()), buffer.data());
  ThrowOnError(status, "service query");

  ServerVersionInfo info;
  const char* p = buffer.data();
  const char* end = buffer.data() + buffer.size();
  while (p + 3 <= end && *p != isc_info_end && *p != isc_info_truncated) {
    char item = *p++;
    unsigned short length = static_cast<unsigned short>(isc_vax_integer(p, 2));
    p += 2;
    if (p + length > end) break;
    std::string text(p, length);
    if (item == isc_info_svc_server_version) info.version = text;
    if (item == isc_info_svc_implementation) info.implementation = text;
    p += length;
  }
  return info;
}

}  // namespace platform::db
