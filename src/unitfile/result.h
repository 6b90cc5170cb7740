#pragma once

#include <string>
#include <utility>
#include <variant>

namespace varn {

enum class ErrorCode {
    NotFound,
    NotRegularFile,
    OpenFailed,
    ReadFailed,
    TooShort,
    TooLarge,
    WriteFailed,
    Vanished,
    InvalidContent,
    NotEncodable,
    IsLink,         // a link stands where a file was to be read or written
    ChangedOnDisk,  // the file is no longer the one read, or no longer holds what was read
};

// A failure the user is told about: a code for the caller and a Japanese message for the user.
struct Error {
    ErrorCode code;
    std::string message;
};

struct Ok {};

// Either a value or an Error; failures travel as values, never as exceptions.
template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : v_(std::move(value)) {}
    Result(Error error) : v_(std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    const Error& error() const { return std::get<1>(v_); }

  private:
    std::variant<T, Error> v_;
};

using Status = Result<Ok>;

}  // namespace varn
