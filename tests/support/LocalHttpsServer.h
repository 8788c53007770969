#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TemporaryDirectory.h"

namespace pellora::testing {

// An HTTPS server on 127.0.0.1 for one test (local_https_server.py), with a certificate
// authority and a server certificate for "IP:127.0.0.1" made for it alone.
class LocalHttpsServer {
 public:
  // Serves the files under `root`; throws when it cannot start.
  explicit LocalHttpsServer(std::filesystem::path root);
  ~LocalHttpsServer();
  LocalHttpsServer(const LocalHttpsServer&) = delete;
  LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

  // "https://127.0.0.1:PORT" + path.
  std::string url(const std::string& path) const;
  int port() const { return port_; }
  // The PEM file of the authority that signed the server's certificate.
  std::filesystem::path certificateAuthority() const { return workspace_ / "ca.pem"; }
  // The requests so far, oldest first: {"path": ..., "headers": {...}}.
  std::vector<nlohmann::json> requests() const;

 private:
  void makeCertificates();
  void start(const std::filesystem::path& root);

  TemporaryDirectory workspace_;
  pid_t pid_ = -1;
  int stdinPipe_ = -1;
  int port_ = 0;
};

}  // namespace pellora::testing
