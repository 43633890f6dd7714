#pragma once

#include <stdexcept>

namespace tarvolo {

// A socket-level failure: no connection, refused connection, unresolved host,
// connection dropped. `neverDelivered` is true when the request cannot have
// reached the server (refused, host not found), so even a write may be repeated.
class NetworkFailure : public std::runtime_error {
 public:
  NetworkFailure(const std::string &what, bool neverDelivered)
      : std::runtime_error(what), neverDelivered_(neverDelivered) {}
  bool neverDelivered() const { return neverDelivered_; }

 private:
  bool neverDelivered_;
};

// No complete answer within the request's deadline; the request was abandoned.
class RequestTimeout : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tarvolo
