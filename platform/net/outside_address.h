// The one rule for every client of an outside service (REST, SOAP, the
// postal-code look-up, mail and FTP): credentials and tokens travel in clear
// only to this machine. An address is accepted when it is https://, or
// http:// to one of the host names 127.0.0.1, ::1 or localhost; any other
// loopback address counts as an outside host (a name can be made to point
// there, a port forwarded). Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::net {

// True for the host names 127.0.0.1, ::1 (bare or in brackets) and
// localhost (any case).
bool IsLocalHostName(std::string_view host);

// Nothing when `url` may be used; otherwise the Portuguese text that says
// why it is refused. The text names the host, never the whole address (a
// query may carry a key).
std::optional<std::string> PlainTextRefusal(const std::string& url);

}  // namespace platform::net
