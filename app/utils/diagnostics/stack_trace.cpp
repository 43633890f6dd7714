/*
 * Turns the call stack and caught exceptions into text for error reports. An exception pointer
 * can't be inspected directly, so the type and message functions rethrow it and catch it again
 * themselves.
 */
#include "utils/diagnostics/stack_trace.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace tarvolo {

// Frame 0 is this function, so a skip of 1 starts at its caller; printed numbers restart at #0.
// Stacks deeper than 64 frames are cut off.
QString currentStackTrace(int skipFrames) {
  void *frames[64];
  const int count = ::backtrace(frames, 64);
  // One malloc'd block holds the array and its strings, so a single free releases both.
  std::unique_ptr<char *, decltype(&std::free)> symbols(::backtrace_symbols(frames, count), &std::free);
  QString out;
  for (int i = skipFrames; i < count; ++i) {
    out += QStringLiteral("#%1 ").arg(i - skipFrames);
    out += symbols ? QString::fromLocal8Bit(symbols.get()[i]) : QStringLiteral("?");
    out += QLatin1Char('\n');
  }
  return out;
}

namespace {
QString demangle(const char *name) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
  return status == 0 && out ? QString::fromLatin1(out.get()) : QString::fromLatin1(name);
}
}  // namespace

QString exceptionTypeName(const std::exception_ptr &error) {
  if (!error) return QStringLiteral("unknown");
  try {
    std::rethrow_exception(error);
  } catch (const std::exception &e) {
    return demangle(typeid(e).name());
  } catch (...) {
    // A thrown int, say, has no common base to catch by; only the ABI still knows its type.
    const std::type_info *t = abi::__cxa_current_exception_type();
    return t ? demangle(t->name()) : QStringLiteral("unknown");
  }
}

QString exceptionTypeName(const std::exception &error) { return demangle(typeid(error).name()); }

QString exceptionMessage(const std::exception_ptr &error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception &e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

}  // namespace tarvolo
