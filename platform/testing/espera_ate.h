// For tests of work running on another thread or process: waits until a
// condition holds, checking it every `intervalo`. The bound is generous (a
// loaded machine is slow) and only a failing test ever reaches it: a
// condition that holds ends the wait at once. Any thread.
#pragma once

#include <chrono>
#include <functional>

namespace platform::testing {

// True as soon as `condicao` holds; false when it still does not once
// `limite` has passed (checked one last time then).
bool EsperaAte(const std::function<bool()>& condicao, std::chrono::milliseconds limite = std::chrono::minutes(2),
               std::chrono::milliseconds intervalo = std::chrono::milliseconds(10));

}  // namespace platform::testing
