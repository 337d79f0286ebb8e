#include "common/prompter.h"

namespace rk {
Prompter::~Prompter() = default;
}
