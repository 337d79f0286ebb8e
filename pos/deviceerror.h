#pragma once
#include <QString>
#include <stdexcept>

namespace rk::pos {

// A counter device could not be reached or refused what was sent.
class DeviceError : public std::runtime_error {
public:
    explicit DeviceError(const QString& what) : std::runtime_error(what.toStdString()) {}
};

} // namespace rk::pos
