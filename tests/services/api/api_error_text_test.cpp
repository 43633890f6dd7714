/*
 * Checks how a failure turns into the text a user reads, and how failures are sorted into no
 * answer, backend or other. Each test builds the exceptions itself and passes them straight to the
 * free functions, so no server is needed and no state is shared between tests. Most of these
 * functions take a std::exception_ptr and have to find the type behind it, which is why the tables
 * mix ApiException, transport errors, plain standard exceptions and null pointers.
 */
#include "services/api/api_error_text.h"
#include "models/common/json_errors.h"
#include "services/api/api_exception.h"
#include "services/api/transport_errors.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tarvolo {
namespace {

TEST(ApiErrorText, TheSentenceOfEachCode) {
  struct Case {
    const char *code;
    const char *text;
  };
  // The last three codes have no sentence of their own and fall back to the exception's message.
  // The lower-case "network_error" is among them: codes match by exact case.
  for (const Case &c : std::vector<Case>{{"NETWORK_ERROR", "Please check your internet connection"},
                                         {"TIMEOUT", "Request timed out. Please try again"},
                                         {"UNAUTHORIZED", "Please sign in to continue"},
                                         {"FORBIDDEN", "You do not have permission to perform this action"},
                                         {"NOT_FOUND", "The requested resource was not found"},
                                         {"RATE_LIMIT", "Too many requests. Please try again later"},
                                         {"SERVER_ERROR", "Server error. Please try again later"},
                                         {"network_error", "own message"},
                                         {"HTTP_ERROR", "own message"},
                                         {"API_ERROR", "own message"}}) {
    SCOPED_TRACE(c.code);
    // Every row has the same message and status 418, so only the code can account for a different
    // text.
    EXPECT_EQ(describeApiException(ApiException(QString::fromLatin1(c.code), QStringLiteral("own message"), 418)),
              QString::fromLatin1(c.text));
  }
}

TEST(ApiErrorText, CleanTextTakesTheTypeAndCodeOff) {
  // A backend failure reads as its sentence: no type, code or HTTP status.
  const struct {
    ApiException failure;
    const char *text;
  } failures[] = {
      {ApiException(QStringLiteral("API_ERROR"), QStringLiteral("Request failed"), 400), "Request failed"},
      {ApiException(QStringLiteral("UNAUTHORIZED"), QStringLiteral("no"), 401), "Please sign in to continue"},
      {ApiException(QStringLiteral("PARSE_ERROR"), QStringLiteral("Failed to parse response"), 200), "Failed to parse response"},
      {ApiException(QStringLiteral("TOO_MANY_REQUESTS"), QStringLiteral("slow down"), 429), "slow down"},
      {ApiException(QStringLiteral("HTTP_ERROR"), QString(), 502), "x"},
  };
  // "x" is the caller's fallback. It shows only for HTTP_ERROR, whose message is empty and whose
  // code has no sentence. Status 429 does not bring in the RATE_LIMIT sentence: "slow down" stays,
  // because the code decides.
  for (const auto &c : failures) {
    EXPECT_EQ(cleanFailureText(std::make_exception_ptr(c.failure), QStringLiteral("x")), QString::fromLatin1(c.text)) << c.text;
  }
  // Any other failure's text stays in the log.
  EXPECT_EQ(describeFailure(std::make_exception_ptr(std::runtime_error("[json.exception.type_error.302] type must be number"))),
            QStringLiteral("Something went wrong. Please try again."));
  // A backend failure keeps its code's sentence here, and "boom" is not shown.
  EXPECT_EQ(describeFailure(std::make_exception_ptr(ApiException(QStringLiteral("SERVER_ERROR"), QStringLiteral("boom"), 500))),
            QStringLiteral("Server error. Please try again later"));
  // The text overload takes off the leading type name and trims the space at the end.
  EXPECT_EQ(cleanFailureText(QStringLiteral("Exception: bad thing ")), QStringLiteral("bad thing"));
  // Only one prefix goes: once "[E1] " is off, the "Error: " behind it is left alone.
  EXPECT_EQ(cleanFailureText(QStringLiteral("[E1] Error: stays")), QStringLiteral("Error: stays"));
  // Unlike describeFailure, this one shows a plain exception's own text, cleaned.
  EXPECT_EQ(cleanFailureText(std::make_exception_ptr(std::runtime_error("Error: type")), QStringLiteral("x")), QStringLiteral("type"));
  // A null pointer has no text to clean, so the fallback is returned whole.
  EXPECT_EQ(cleanFailureText(std::exception_ptr(), QStringLiteral("Failed to load portfolio")), QStringLiteral("Failed to load portfolio"));
}

// The type decides, not the wording: a runtime_error whose text is "NETWORK_ERROR" does not count
// as no answer, and neither does a null pointer.
TEST(ApiErrorText, NoAnswerIsTheNetworkNotARefusal) {
  const struct {
    const char *name;
    std::exception_ptr failure;
    bool noAnswer;
  } cases[] = {
      {"network down", std::make_exception_ptr(ApiException(QStringLiteral("NETWORK_ERROR"), QStringLiteral("No internet connection"))), true},
      {"timed out", std::make_exception_ptr(ApiException(QStringLiteral("TIMEOUT"), QStringLiteral("Request timed out"))), true},
      {"dropped POST", std::make_exception_ptr(NetworkFailure("connection closed", false)), true},
      {"past the deadline", std::make_exception_ptr(RequestTimeout("no answer")), true},
      {"refused", std::make_exception_ptr(ApiException(QStringLiteral("VALIDATION_ERROR"), QStringLiteral("bad number"), 400)), false},
      {"server error", std::make_exception_ptr(ApiException(QStringLiteral("SERVER_ERROR"), QStringLiteral("boom"), 500)), false},
      {"other failure", std::make_exception_ptr(std::runtime_error("NETWORK_ERROR")), false},
      {"none", std::exception_ptr(), false},
  };
  for (const auto &c : cases) EXPECT_EQ(isNoAnswer(c.failure), c.noAnswer) << c.name;
}

// Which failures are the backend's (told in the screen's words and logged),
// and the backend failure itself, kept alive by the pointer it came from.
TEST(ApiErrorText, BackendFailuresAreTheCallsAndTheUnreadableAnswers) {
  // The two flags differ for one row: a JsonReadError counts as a backend failure, yet there is no
  // ApiException to hand out for it.
  struct Case {
    const char *name;
    std::exception_ptr error;
    bool backend;
    bool api;
  };
  const Case cases[] = {
      {"nothing", nullptr, false, false},
      {"a refusal", std::make_exception_ptr(ApiException(QStringLiteral("API_ERROR"), QStringLiteral("Refused"), 400)), true, true},
      {"an unreadable answer", std::make_exception_ptr(JsonReadError("parse error")), true, false},
      {"the connector's own", std::make_exception_ptr(std::runtime_error("socket closed")), false, false},
      {"not a standard exception", std::make_exception_ptr(42), false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isBackendFailure(c.error), c.backend);
    EXPECT_EQ(apiExceptionOf(c.error) != nullptr, c.api);
  }
  // Index 1 is the "a refusal" row, so reordering the table breaks this lookup. The pointer is
  // usable only while an exception_ptr such as the one in cases holds the exception.
  const ApiException *refusal = apiExceptionOf(cases[1].error);
  ASSERT_NE(refusal, nullptr);
  EXPECT_EQ(refusal->message(), QStringLiteral("Refused"));
  EXPECT_EQ(refusal->statusCode(), 400);
}

}  // namespace
}  // namespace tarvolo
