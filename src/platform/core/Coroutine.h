#pragma once
// The coroutine support types under one name, tb::coro. Every compiler the game
// is built with knows C++20 coroutines, but not every standard library ships
// <coroutine> yet: the browser toolchain's libc++ has only the Coroutines TS
// header, whose types are the same under std::experimental.
#if __has_include(<coroutine>)
#include <coroutine>
namespace tb::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace tb::coro
#else
#include <experimental/coroutine>
namespace tb::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace tb::coro
#endif
