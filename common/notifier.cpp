#include "common/notifier.h"
