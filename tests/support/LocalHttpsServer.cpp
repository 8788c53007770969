/*
 * Makes a throwaway certificate authority and a server certificate with the openssl command line
 * in a temporary folder. It then runs the Python test server with pipes on its standard input and
 * output. The server announces its port as the first line of its output and logs one JSON object
 * per request in requests.log, which requests reads back. The certificates must exist before
 * start, because start hands their paths to the script.
 */
#include "support/LocalHttpsServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace pellora::testing {
namespace {

void runOrThrow(const std::string& command) {
  // std::system returns nonzero when the command fails or cannot run; the command's own output is
  // discarded.
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
    throw std::runtime_error("failed: " + command);
  }
}

std::string quoted(const std::filesystem::path& path) {
  return "'" + path.string() + "'";  // test folders hold no quotes
}

}  // namespace

LocalHttpsServer::LocalHttpsServer(std::filesystem::path root) {
  makeCertificates();
  start(root);
}

LocalHttpsServer::~LocalHttpsServer() {
  // SIGTERM and then a blocking wait, so the server is reaped before the workspace holding its
  // files is removed.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  // The write end of the server's standard input stays open for the object's whole life.
  if (stdinPipe_ >= 0) {
    ::close(stdinPipe_);
  }
}

void LocalHttpsServer::makeCertificates() {
  const auto& dir = workspace_.path();
  writeFile(dir / "server.ext",
            "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
            "extendedKeyUsage=serverAuth\n");
  // -nodes leaves the keys unencrypted, so no passphrase is asked for.
  const std::string ecKey = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
  // A self-signed authority valid for two days, whose critical extensions allow it to sign
  // certificates.
  runOrThrow("openssl req -x509" + ecKey + " -keyout " + quoted(dir / "ca.key") + " -out " +
             quoted(dir / "ca.pem") +
             " -days 2 -subj '/CN=Pellora Test Authority'"
             " -addext 'basicConstraints=critical,CA:TRUE'"
             " -addext 'keyUsage=critical,keyCertSign,cRLSign'");
  runOrThrow("openssl req" + ecKey + " -keyout " + quoted(dir / "server.key") + " -out " +
             quoted(dir / "server.csr") + " -subj '/CN=127.0.0.1'");
  runOrThrow("openssl x509 -req -in " + quoted(dir / "server.csr") + " -CA " +
             quoted(dir / "ca.pem") + " -CAkey " + quoted(dir / "ca.key") +
             " -CAcreateserial -days 2 -out " + quoted(dir / "server.pem") + " -extfile " +
             quoted(dir / "server.ext"));
}

void LocalHttpsServer::start(const std::filesystem::path& root) {
  int input[2];
  int output[2];
  // O_CLOEXEC keeps these ends out of other children the test starts. dup2 onto 0 and 1 in the
  // child makes copies without the flag, so the script still gets them.
  if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  const std::string script = PELLORA_TEST_SOURCE_DIR "/tests/support/local_https_server.py";
  const auto& dir = workspace_.path();
  std::vector<std::string> words = {"python3",
                                    script,
                                    root.string(),
                                    (dir / "server.pem").string(),
                                    (dir / "server.key").string(),
                                    (dir / "requests.log").string()};
  std::vector<char*> argv;
  for (auto& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  // posix_spawnp looks python3 up in PATH. The script gets the root, the certificate, the key and
  // the log path.
  const int spawned = posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(input[0]);
  ::close(output[1]);
  // The parent has closed the child's ends, so the read below sees end of file if the script
  // quits.
  stdinPipe_ = input[1];
  if (spawned != 0) {
    ::close(output[0]);
    pid_ = -1;
    throw std::runtime_error("cannot start python3");
  }
  std::string line;
  pollfd ready{output[0], POLLIN, 0};
  char c = 0;
  // Reads one byte at a time up to the first newline. The loop also stops after 20 s without a
  // byte, at end of file or on a read error, keeping what was read so far.
  while (::poll(&ready, 1, 20000) == 1 && ::read(output[0], &c, 1) == 1 && c != '\n') {
    line += c;
  }
  ::close(output[0]);
  port_ = std::atoi(line.c_str());
  if (port_ <= 0) {
    throw std::runtime_error("the test server did not start");
  }
}

std::string LocalHttpsServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<nlohmann::json> LocalHttpsServer::requests() const {
  std::vector<nlohmann::json> found;
  // A missing log gives no requests, and a line that is not JSON makes parse throw.
  std::ifstream log(workspace_ / "requests.log");
  for (std::string line; std::getline(log, line);) {
    found.push_back(nlohmann::json::parse(line));
  }
  return found;
}

}  // namespace pellora::testing
