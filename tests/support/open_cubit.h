#pragma once

namespace tarvolo::testing {

// A state holder whose emit a test may call, to put the holder into a state
// that its operations reach only through a backend.
template <typename Holder>
class OpenCubit : public Holder {
 public:
  using Holder::Holder;
  using Holder::emit;
};

}  // namespace tarvolo::testing
