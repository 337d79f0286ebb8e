#pragma once
// A login dialog for tests: answers from a queue (an empty queue fails the
// test and cancels), records the ID each showing was prefilled with, and
// passes messages to a ScriptedPrompter.

#include "app/staff/loginservice.h"
#include "testsupport/scriptedprompter.h"

#include <functional>
#include <deque>

#include <gtest/gtest.h>

namespace rk::staff::test {

class ScriptedLogin final : public rk::Forwarding<LoginPrompter> {
public:
    ScriptedLogin() : rk::Forwarding<LoginPrompter>(boxes) {}
    void clearLogin() override { ++clears; }
    std::optional<LoginAnswer> askLogin(const std::optional<QString>& prefillId) override
    {
        prefills.push_back(prefillId);
        if (steps.empty()) {
            ADD_FAILURE() << "Unexpected login dialog";
            return std::nullopt;
        }
        Step s = std::move(steps.front());
        steps.pop_front();
        if (s.before)
            s.before();
        return s.answer;
    }

    // Queue an "Ok" with these entries, or a "Cancel".
    ScriptedLogin& ok(const QString& id, const QString& password, std::function<void()> before = {})
    {
        steps.push_back({LoginAnswer{id, password}, std::move(before)});
        return *this;
    }
    ScriptedLogin& cancel()
    {
        steps.push_back({std::nullopt, {}});
        return *this;
    }

    struct Step {
        std::optional<LoginAnswer> answer;
        std::function<void()> before; // runs while the dialog is up
    };
    std::deque<Step> steps;
    std::vector<std::optional<QString>> prefills;
    int clears = 0;
    rk::test::ScriptedPrompter boxes;
};

} // namespace rk::staff::test
