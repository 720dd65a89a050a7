/*
 * Keeps one ordered, process-wide list of closing steps, which is created on first use and run on
 * request.
 */
#include "hublib/EngineShutdown.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace hub {

namespace {

struct Step {
  const void* key;
  std::function<void()> run;
};

std::vector<Step>& steps() {
  static std::vector<Step> all;
  return all;
}

}  // namespace

void addShutdownStep(const void* key, std::function<void()> step) {
  // Adding a key again replaces its step and moves it to the end, so no engine is closed twice in
  // one run.
  removeShutdownStep(key);
  steps().push_back({key, std::move(step)});
}

void removeShutdownStep(const void* key) {
  auto& s = steps();
  s.erase(std::remove_if(s.begin(), s.end(), [key](const Step& st) { return st.key == key; }),
          s.end());
}

void shutdownEngines() {
  // A copy: a step may remove itself.
  const std::vector<Step> now = steps();
  for (const Step& s : now) s.run();
}

}  // namespace hub
