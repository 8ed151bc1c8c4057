#include "platform/net/ftp_client.h"

#include <openssl/x509.h>

#include "platform/net/curl_easy.h"
#include "platform/net/outside_address.h"

namespace platform::net {

namespace {

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

// Each folder name escaped on its own: a name cannot add a command or a
// host to the request.
std::string EscapedPath(CURL* e, const std::string& path) {
  std::string out;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (!part.empty()) {
      char* escaped = curl_easy_escape(e, part.c_str(), static_cast<int>(part.size()));
      out += "/";
      out += escaped != nullptr ? escaped : "";
      curl_free(escaped);
    }
    start = end + 1;
  }
  return out;
}

}  // namespace

std::string FtpFolderPath(const std::string& folder) {
  std::string path = folder;
  if (path.size() > 1 && path.compare(0, 2, "//") == 0) path.erase(0, 1);
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  return path;
}

FtpResult FtpOpenFolder(const FtpServer& server, const std::string& folder, const std::function<void()>& connected) {
  FtpResult result;
  if (server.host.empty() || server.host.find_first_of("/@ \r\n") != std::string::npos) {
    result.error = "Servidor de FTP inválido: " + server.host;
    return result;
  }
  if (folder.find_first_of("\r\n") != std::string::npos) {
    result.error = "Pasta inválida";
    return result;
  }
  CurlEasy easy("ftp");
  CURL* e = easy.get();
  const std::string root = "ftp://" + server.host + ":" + std::to_string(server.port) + "/";
  curl_easy_setopt(e, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
  curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Discard);
  if (server.timeoutMs > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(server.timeoutMs));
  curl_easy_setopt(e, CURLOPT_USERNAME, server.user.empty() ? "anonymous" : server.user.c_str());
  curl_easy_setopt(e, CURLOPT_PASSWORD, server.password.c_str());
  if (!IsLocalHostName(server.host)) {
    curl_easy_setopt(e, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(e, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
    curl_easy_setopt(e, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!server.caFile.empty()) {
      curl_easy_setopt(e, CURLOPT_CAINFO, server.caFile.c_str());
      curl_easy_setopt(e, CURLOPT_CAPATH, X509_get_default_cert_dir());
    }
  }
  const auto perform = [&](const std::string& url) {
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    std::string error = easy.Perform();
    if (easy.LastCode() == CURLE_USE_SSL_FAILED) {
      error = "O servidor de FTP " + server.host +
              " não oferece conexão segura (TLS): a senha não foi enviada. Use um servidor com FTP sobre TLS.";
    }
    return error;
  };
  // First the login alone, so the caller can say it got in before the
  // folder is tried; the folder then goes over the same connection.
  result.error = perform(root);
  if (!result.error.empty()) return result;
  if (connected) connected();
  // "%2F" starts at the root; with one CWD per request the server gets
  // "CWD /", then the folder's path from there.
  const std::string caminho = EscapedPath(e, FtpFolderPath(folder));
  result.error = perform(root + "%2F" + (caminho.empty() ? std::string() : caminho.substr(1) + "/"));
  result.ok = result.error.empty();
  return result;
}

}  // namespace platform::net
