#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tarvolo {

// Failure of a record reader. No partial record is produced.
class JsonReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A strict read met a value of another JSON kind, or a required key is absent.
class JsonTypeError : public JsonReadError {
 public:
  JsonTypeError(std::string_view key, std::string_view expected)
      : JsonReadError("type error: \"" + std::string(key) + "\" is not " + std::string(expected)), key_(key) {}
  const std::string &key() const { return key_; }

 private:
  std::string key_;
};

// Text that should hold an integer does not parse.
class JsonFormatError : public JsonReadError {
 public:
  JsonFormatError(std::string_view key, std::string_view text)
      : JsonReadError("format error: \"" + std::string(key) + "\" is not an integer: " + std::string(text.substr(0, 64))),
        key_(key) {}
  const std::string &key() const { return key_; }

 private:
  std::string key_;
};

}  // namespace tarvolo
