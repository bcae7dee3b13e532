// A stand-in for the interpreter behind the port's services table, for testing
// the port layer without an interpreter (and under Wine, where there is none).
// Scalars are kept until the test ends; fatal errors throw harness::Fatal.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "port/interp_services.h"

namespace harness {

struct Fatal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void install();

PortScalar* scalar();
PortScalar* scalar(const std::string& text);
PortScalar* number(double value);
std::string text_of(PortScalar* scalar);

// Warnings given since the last call.
std::vector<std::string> take_warnings();

// Blocks allocated through the services and not released yet.
long outstanding_blocks();

// A registered magic scalar, read and assigned as a script would.
std::string read_variable(const std::string& name);
void assign_variable(const std::string& name, const std::string& text);

}  // namespace harness
