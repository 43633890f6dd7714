#!/usr/bin/env bash
# The await check on small files made here: a lambda or a braced temporary in
# a co_await operand fails, on one line or spread over several, naming the
# file, the line of the co_await and the kind; the same calls with the
# temporaries named in locals pass, as do subscripts, lambdas after the
# operand and text in comments and string literals; a missing path is an
# error of its own.
set -uo pipefail

check="${1:?usage: check_awaits_test.sh path/to/check-awaits}"
python="${PYTHON:-python3}"
source "$(dirname "${BASH_SOURCE[0]}")/check_test_lib.sh"

# expect_lines NAME COUNT FILE: the check names exactly COUNT faults in FILE.
expect_lines() {
  local name="$1" want="$2" file="$3"
  local got
  got="$("$python" "$check" "$file" 2>/dev/null | grep -c "inside a co_await operand")"
  [[ "$got" == "$want" ]] && echo "ok: $name" || fail "$name: $got faults named, wanted $want" "$("$python" "$check" "$file" 2>&1)"
}

mkdir -p "$work/bad" "$work/good"

cat >"$work/bad/one_line.cpp" <<'CPP'
QCoro::Task<> load(QString ticker) {
  co_await run([ticker] { return fetch(ticker); });
}
CPP

cat >"$work/bad/spread.h" <<'CPP'
template <class S>
QCoro::Task<> Holder<S>::load(int lane) {
  RequestTicket ticket = startRequest(lane);
  co_await runSectionLoad(
      std::move(ticket), "Error loading: ",
      std::move(start),
      [this, apply](auto value) {
        apply(value);
      });
}
CPP

cat >"$work/bad/braced.cpp" <<'CPP'
QCoro::Task<> a() { co_await client.get(path, Options{.limit = 5}); }
QCoro::Task<> b() {
  co_await save(ticker,
                {1, 2, 3});
}
QCoro::Task<> c() { auto r = co_await std::move(pending) + co_await fetch(Query{"x"}); }
CPP

cat >"$work/good/named.cpp" <<'CPP'
// co_await run([ticker] { return fetch(ticker); });  -- a comment
/* co_await run(Options{1}); */
QCoro::Task<> load(QString ticker, std::vector<QCoro::Task<>> tasks) {
  auto start = [ticker] { return fetch(ticker); };
  auto done = [this](Value v) { use(v); };
  co_await run(std::move(start), std::move(done));
  co_await std::move(tasks[0]);
  co_await pending[index(2)];
  const Json data = co_await client.get(path, &readers::any, std::move(options));
  auto later = [data] { return data; };
  const char *text = "co_await run([x] { return x; })";
  const char *raw = R"(co_await f(T{1}) [&]{ })";
  const char quote = '{';
  const int big = 1'000'000;
  if (co_await ready()) { later(); }
  for (auto &t : tasks) co_await std::move(t);
}
CPP

expect "a lambda on the co_await's line" 1 \
  "one_line.cpp:2: lambda inside a co_await operand" "co_await run([ticker]" -- "$python" "$check" "$work/bad/one_line.cpp"
expect "a lambda several lines below its co_await" 1 \
  "spread.h:4: lambda inside a co_await operand (line 7)" -- "$python" "$check" "$work/bad/spread.h"
expect "braced temporaries, a designated one, a bare list and one in a later operand" 1 \
  "braced.cpp:1: braced temporary" "braced.cpp:3: braced temporary inside a co_await operand (line 4)" \
  "braced.cpp:6: braced temporary" -- "$python" "$check" "$work/bad/braced.cpp"
expect_lines "one fault per operand at fault, none for the clean operand beside it" 3 "$work/bad/braced.cpp"
expect "named locals, subscripts, comments and literals" 0 -- "$python" "$check" "$work/good/named.cpp"
expect "a folder: the faulty files only" 1 "one_line.cpp:2:" "spread.h:4:" -- "$python" "$check" "$work"
out="$("$python" "$check" "$work" 2>&1)"
grep -qF "named.cpp" <<<"$out" && fail "a folder: the clean file was named" "$out"
expect "a path that does not exist" 2 "no file or folder" -- "$python" "$check" "$work/missing"

finish
