/*
 * Opens or creates a Firebird database and keeps the attachment in a shared state. The parameters
 * are checked, packed into the engine's parameter block and passed to the client library; the
 * state then records the dialect and whether text must be converted. Objects that copy the shared
 * state, such as BLOBs, keep the attachment alive, and the last owner to let go detaches it.
 */
#include "platform/db/connection.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "platform/core/ascii_text.h"
#include "platform/core/win1252.h"
#include "platform/db/detail.h"
#include "platform/db/error.h"

namespace platform::db {

namespace detail {

AttachmentState::~AttachmentState() {
  // The handle is still 0 when attaching failed, so there is nothing to detach.
  if (handle == 0) return;
  ISC_STATUS_ARRAY status{};
  if (isc_detach_database(status, &handle) != 0) ReportReleaseFailure(status, "detach");
}

std::string AttachmentState::ToDatabase(std::string_view utf8) const {
  return convertText ? platform::Utf8ToWin1252(utf8) : std::string(utf8);
}

std::string AttachmentState::FromDatabase(std::string_view bytes) const {
  return convertText ? platform::Win1252ToUtf8(bytes) : std::string(bytes);
}

// Serves release paths that must not throw, so the failure goes to stderr instead of to the
// caller.
void ReportReleaseFailure(const ISC_STATUS* status, const char* what) noexcept {
  char buffer[512];
  const ISC_STATUS* vector = status;
  std::string message;
  // Each call yields one message and moves the vector on to the next, until 0 tells that none is
  // left; the messages are joined with "; ".
  while (fb_interpret(buffer, sizeof buffer, &vector) > 0) {
    if (!message.empty()) message += "; ";
    message += buffer;
  }
  std::fprintf(stderr, "platform::db: %s falhou: %s\n", what, message.c_str());
}

}  // namespace detail

namespace {

class DpbBuilder {
 public:
  DpbBuilder() { bytes_.push_back(isc_dpb_version1); }
  void AddString(char tag, const std::string& value) {
    // An empty value is left out altogether, so the engine sees no such parameter rather than an
    // empty one.
    if (value.empty()) return;
    // The length is written as a single byte, so 255 is the most it can express.
    if (value.size() > 255) ThrowUsage("parâmetro de conexão longo demais");
    bytes_.push_back(tag);
    bytes_.push_back(static_cast<char>(value.size()));
    bytes_.append(value);
  }
  void AddInt(char tag, int value) {
    bytes_.push_back(tag);
    bytes_.push_back(4);
    // Least significant byte first, whatever the machine's own order: 8192 (0x2000) is written as
    // 00 20 00 00.
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

DpbBuilder BuildDpb(const ConnectionParams& params) {
  DpbBuilder dpb;
  dpb.AddString(isc_dpb_user_name, params.user);
  dpb.AddString(isc_dpb_password, params.password);
  dpb.AddString(isc_dpb_sql_role_name, params.role);
  dpb.AddString(isc_dpb_lc_ctype, params.charset.empty() ? std::string("NONE") : params.charset);
  if (params.noDbTriggers) dpb.AddInt(isc_dpb_no_db_triggers, 1);
  // The client tries its providers in turn (remote, then the embedded engine);
  // a server's database is reached through the server or not at all.
  if (NomeiaServidor(params.database)) dpb.AddString(isc_dpb_config, "Providers=Remote");
  return dpb;
}

// Any other character set is handled as Windows-1252, including NONE and an empty name, which
// BuildDpb sends as NONE.
bool CharsetNeedsConversion(const std::string& charset) {
  const std::string upper = ToUpper(charset);
  return upper != "UTF8" && upper != "UNICODE_FSS";
}

void CheckParams(const ConnectionParams& params) {
  if (params.database.empty()) ThrowUsage("caminho do banco de dados vazio");
  if (params.dialect != 1 && params.dialect != 3) ThrowUsage("dialeto SQL inválido");
}

}  // namespace

// Tells a server's database from a local path by its form alone. "servidor:/dados/loja.fdb" and
// "servidor/3050:/dados/loja.fdb" name a server; "C:\dados\loja.fdb" and "/dados/loja.fdb" do not.
// BuildDpb restricts the client to the remote provider on a true result.
bool NomeiaServidor(std::string_view database) {
  for (const std::string_view protocolo : {"inet://", "inet4://", "inet6://", "wnet://", "xnet://"}) {
    if (database.size() > protocolo.size() && ToLower(std::string(database.substr(0, protocolo.size()))) == protocolo) {
      return true;
    }
  }
  if (database.size() > 2 && (database.substr(0, 2) == "\\\\" )) return true;
  const auto doisPontos = database.find(':');
  // Without a colon, or with nothing in front of it, there is no host part.
  if (doisPontos == std::string_view::npos || doisPontos == 0) return false;
  const std::string_view antes = database.substr(0, doisPontos);
  if (antes.size() == 1) return false;  // a drive letter
  // "host" or "host/port" (or "host/service"), never a path's folders.
  if (antes.front() == '/' || antes.front() == '.' || antes.front() == '~') return false;
  const auto barra = antes.find('/');
  // A host may be followed by one slash and a port. A slash right before the colon leaves the port
  // empty, and a second slash makes the text a folder path: "a/b/c:d" is local.
  if (barra != std::string_view::npos && (barra == antes.size() - 1 || antes.find('/', barra + 1) != std::string_view::npos)) {
    return false;
  }
  return true;
}

Connection::Connection(Connection&& other) noexcept
    : state_(std::move(other.state_)), params_(std::move(other.params_)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    // Gives up this connection's previous state, which is detached here unless something else
    // still shares it.
    state_ = std::move(other.state_);
    params_ = std::move(other.params_);
  }
  return *this;
}

Connection::~Connection() = default;

Connection Connection::Open(const ConnectionParams& params) {
  CheckParams(params);
  DpbBuilder dpb = BuildDpb(params);
  auto state = std::make_shared<detail::AttachmentState>();
  ISC_STATUS_ARRAY status{};
  // The 0 for the name's length tells the library that the name ends at its null character.
  isc_attach_database(status, 0, params.database.c_str(), &state->handle,
                      static_cast<short>(dpb.Bytes().size()), dpb.Bytes().data());
  // On failure this throws while the state is still local, so no half-open Connection reaches the
  // caller.
  ThrowOnError(status, "attach");
  state->dialect = params.dialect;
  state->convertText = CharsetNeedsConversion(params.charset);
  Connection c;
  c.state_ = std::move(state);
  c.params_ = params;
  return c;
}

Connection Connection::Create(const ConnectionParams& params, const CreateOptions& options) {
  CheckParams(params);
  DpbBuilder dpb = BuildDpb(params);
  dpb.AddInt(isc_dpb_page_size, options.pageSize);
  dpb.AddInt(isc_dpb_force_write, options.forcedWrites ? 1 : 0);
  dpb.AddInt(isc_dpb_sql_dialect, params.dialect);
  dpb.AddInt(isc_dpb_set_db_sql_dialect, params.dialect);
  auto state = std::make_shared<detail::AttachmentState>();
  ISC_STATUS_ARRAY status{};
  isc_create_database(status, 0, params.database.c_str(), &state->handle,
                      static_cast<short>(dpb.Bytes().size()), dpb.Bytes().data(), 0);
  ThrowOnError(status, "create database");
  state->dialect = params.dialect;
  state->convertText = CharsetNeedsConversion(params.charset);
  Connection c;
  c.state_ = std::move(state);
  c.params_ = params;
  return c;
}

// Drops only this object's share: a BLOB still open keeps the attachment until it goes too.
// Closing twice does no harm, as the pointer is then already empty.
void Connection::Close() noexcept { state_.reset(); }

void ShutDownClientLibrary() noexcept { fb_shutdown(0, fb_shutrsn_exit_called); }

int Connection::Dialect() const { return State()->dialect; }

int Connection::DatabaseDialect() const {
  const auto& state = State();
  char items[] = {isc_info_db_sql_dialect, isc_info_end};
  char buffer[64] = {};
  ISC_STATUS_ARRAY status{};
  isc_database_info(status, &state->handle, sizeof items, items, sizeof buffer, buffer);
  ThrowOnError(status, "database info");
  // The reply is a run of entries, each an item byte, a two-byte length and a value. An item byte
  // followed by 01 00 03 has length 1 and value 3; entries of another kind are skipped by their
  // length.
  for (const char* p = buffer; p < buffer + sizeof buffer && *p != isc_info_end;) {
    char item = *p++;
    short length = static_cast<short>(isc_vax_integer(p, 2));
    p += 2;
    if (item == isc_info_db_sql_dialect) return static_cast<int>(isc_vax_integer(p, length));
    p += length;
  }
  // Databases from before dialects existed answer nothing: they are dialect 1.
  return 1;
}

bool Connection::Ping() const noexcept {
  // Tested directly because State() would throw, which this noexcept method must not let happen.
  if (!state_) return false;
  char items[] = {isc_info_ods_version, isc_info_end};
  char buffer[32] = {};
  ISC_STATUS_ARRAY status{};
  isc_database_info(status, &state_->handle, sizeof items, items, sizeof buffer, buffer);
  // An error vector starts with 1 followed by a nonzero code; anything else, warnings included,
  // counts as an answer from the server.
  return !(status[0] == 1 && status[1] != 0);
}

// Methods that need an open attachment go through here, so using a closed or moved-from connection
// gives a usage error instead of a null dereference.
const std::shared_ptr<detail::AttachmentState>& Connection::State() const {
  if (!state_) ThrowUsage("conexão com o banco de dados não está aberta");
  return state_;
}

}  // namespace platform::db
