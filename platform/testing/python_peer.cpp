/*
 * Runs Python servers as child processes and talks to them through files in a temporary folder.
 * PythonPeer creates the folder, starts the script and waits until a file named "port" appears;
 * the mail and FTP classes each hold one peer and choose its script and arguments. From then on
 * data flows one way: the script writes messages or commands into the folder, and the accessors
 * read them afresh on each call. The scripts rename finished files into place, so a reader polling
 * for the port or a message never meets a half-written one.
 */
#include "platform/testing/python_peer.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/core/whole_file.h"
#include "platform/testing/run_tool.h"
#include "platform/testing/test_certificates.h"

extern char** environ;

namespace platform::testing {

namespace fs = std::filesystem;

namespace {

// Tests never listen beyond the loopback network.
std::string LoopbackOnly(const std::string& host) {
  // The prefix alone would let a name such as "127.example.com" through, so every character must
  // also be a digit or a dot.
  if (host.rfind("127.", 0) != 0 || host.find_first_not_of("0123456789.") != std::string::npos) {
    throw std::runtime_error("fake server: not a loopback address: " + host);
  }
  return host;
}

// A file the peer has not written yet reads as empty.
std::string ReadFile(const fs::path& path) { return platform::ReadWholeFileIfExists(path).value_or(""); }

// The arguments must come in the order of the sys.argv line, the folder first. Each message
// becomes msgNNNN.json, numbered by how many .json files exist already: the first is msg0000, the
// third msg0002. The port file is written only after the controller has started, so its presence
// means that connections are accepted. Any mode but 'plain' loads the certificate; 'implicit'
// wraps the listening socket itself, while 'starttls' passes the context on for the later upgrade.
const char* const kMailScript = R"PY(
import json, logging, os, ssl, sys, socket, time, warnings
warnings.simplefilter('ignore')
logging.disable(logging.CRITICAL)
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

folder, mode, user, password, cert, key, host = sys.argv[1:8]

class Handler:
    async def handle_DATA(self, server, session, envelope):
        count = len([n for n in os.listdir(folder) if n.endswith('.json')])
        login = getattr(session, 'varejon_login', '')
        # A listening socket with TLS from the first byte takes nothing else.
        record = {'from': envelope.mail_from, 'to': envelope.rcpt_tos, 'login': login,
                  'tls': session.ssl is not None or mode == 'implicit',
                  'text': (envelope.original_content or envelope.content).decode('utf-8', 'replace')}
        tmp = os.path.join(folder, 'msg%04d.tmp' % count)
        with open(tmp, 'w') as f:
            json.dump(record, f)
        os.rename(tmp, os.path.join(folder, 'msg%04d.json' % count))
        return '250 OK'

def authenticator(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user and auth_data.password.decode() == password
    if ok:
        session.varejon_login = user
    return AuthResult(success=ok, handled=False)

context = None
if mode != 'plain':
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
kwargs = {}
if user:
    kwargs.update(authenticator=authenticator, auth_required=True, auth_require_tls=(mode == 'starttls'))
if mode == 'starttls':
    kwargs.update(tls_context=context, require_starttls=True)
# The controller wants its port named: a free one is found first, and another
# one tried when something else took it in between (peers start side by side).
for attempt in range(50):
    probe = socket.socket()
    probe.bind((host, 0))
    port = probe.getsockname()[1]
    probe.close()
    controller = Controller(Handler(), hostname=host, port=port,
                            ssl_context=context if mode == 'implicit' else None, server_hostname='localhost', **kwargs)
    try:
        controller.start()
        break
    except Exception:
        if attempt == 49:
            raise
with open(os.path.join(folder, 'port.tmp'), 'w') as f:
    f.write(str(port))
os.rename(os.path.join(folder, 'port.tmp'), os.path.join(folder, 'port'))
while True:
    time.sleep(1)
)PY";

// Binds port 0 and asks the socket for the number it got, so no free port has to be searched for
// first. The command log is line buffered, which lets a test read a command while the server is
// still running. The permissions 'elr' cover changing folder, listing and downloading, so uploads
// are refused.
const char* const kFtpScript = R"PY(
import os, sys, logging
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

folder, user, password, host, tls, cert, key = sys.argv[1:8]
home = os.path.join(folder, 'home')
os.makedirs(home, exist_ok=True)
log = open(os.path.join(folder, 'commands'), 'a', buffering=1)

Base = FTPHandler
if tls == 'tls':
    Base = TLS_FTPHandler
    Base.certfile = cert
    Base.keyfile = key
    Base.tls_control_required = True

class Handler(Base):
    def pre_process_command(self, line, cmd, arg):
        if cmd != 'PASS':
            log.write(line + '\n')
        return super().pre_process_command(line, cmd, arg)

authorizer = DummyAuthorizer()
authorizer.add_user(user, password, home, perm='elr')
Handler.authorizer = authorizer
Handler.passive_ports = None
logging.basicConfig(level=logging.CRITICAL)
server = FTPServer((host, 0), Handler)
port = server.socket.getsockname()[1]
with open(os.path.join(folder, 'port.tmp'), 'w') as f:
    f.write(str(port))
os.rename(os.path.join(folder, 'port.tmp'), os.path.join(folder, 'port'))
server.serve_forever()
)PY";

}  // namespace

// Returns only once the script has announced its port; every other outcome is an exception.
PythonPeer::PythonPeer(const std::string& script, const std::vector<std::string>& args) {
  char pattern[] = "/tmp/varejon-peer-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = pattern;
  // Debian's interpreter: the one the python3-aiosmtpd and python3-pyftpdlib
  // packages install into (PATH may lead to another).
  const std::string python = Python3();
  // With "-c", Python sets sys.argv[0] to "-c", so the folder is sys.argv[1] and the caller's
  // arguments start at sys.argv[2].
  std::vector<std::string> argv{python, "-c", script, folder_.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  // These pointers lead into argv's strings, so argv must stay unchanged until the spawn call has
  // returned.
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  if (posix_spawnp(&pid_, python.c_str(), nullptr, nullptr, raw.data(), environ) != 0) {
    throw std::runtime_error("python3 could not be started");
  }
  // Generous: python3 and its modules start slowly on a loaded machine.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!fs::exists(folder_ / "port")) {
    int status = 0;
    // WNOHANG makes this a check without waiting: a script that fails at once, for instance on a
    // missing module, is reported now and not at the deadline. The call also reaps the child, so
    // pid_ is cleared because the number no longer belongs to it.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("the fake server stopped before listening");
    }
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("the fake server did not start");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  port_ = std::stoi(ReadFile(folder_ / "port"));
}

PythonPeer::~PythonPeer() {
  if (pid_ > 0) {
    // SIGKILL, as the scripts serve until they are ended from outside. Waiting for the child
    // before removing the folder ensures it can no longer write there.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

// LoopbackOnly runs while the arguments are built, so a refused host throws before any process or
// folder exists.
FakeMailServer::FakeMailServer(Mode mode, const std::string& user, const std::string& password,
                               const std::string& host)
    : peer_(kMailScript, {mode == Mode::kPlain ? "plain" : mode == Mode::kStartTls ? "starttls" : "implicit", user,
                          password, SharedTestCertificates().serverCert.string(),
                          SharedTestCertificates().serverKey.string(), LoopbackOnly(host)}) {}

std::vector<FakeMailServer::Received> FakeMailServer::Messages() const {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(peer_.Folder())) {
    // Skips the port file and messages still being written under .tmp.
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // Directory order is unspecified; the zero-padded numbers make name order the order of arrival,
  // msg0002 before msg0010.
  std::sort(files.begin(), files.end());
  std::vector<Received> messages;
  for (const fs::path& file : files) {
    const nlohmann::json j = nlohmann::json::parse(ReadFile(file));
    Received r;
    // A key absent from the record takes the default given here.
    r.from = j.value("from", "");
    r.to = j.value("to", std::vector<std::string>{});
    r.login = j.value("login", "");
    r.tls = j.value("tls", false);
    r.text = j.value("text", "");
    messages.push_back(std::move(r));
  }
  return messages;
}

// The argument order differs from the mail script's: the host comes before the TLS mode and the
// certificate files.
FakeFtpServer::FakeFtpServer(const std::string& user, const std::string& password, bool tls,
                             const std::string& host)
    : peer_(kFtpScript, {user, password, LoopbackOnly(host), tls ? "tls" : "plain",
                         SharedTestCertificates().serverCert.string(), SharedTestCertificates().serverKey.string()}) {}

std::string FakeFtpServer::Commands() const { return ReadFile(peer_.Folder() / "commands"); }

}  // namespace platform::testing
