// Test programs: the test framework on top of their library's set.
#pragma once

#include <gtest/gtest.h>
