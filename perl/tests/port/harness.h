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

// A registered user subroutine.
struct UserSub {
  std::string name;
  int index;
  usersub_dispatcher dispatcher;
  std::string file;
};
std::vector<UserSub> registered_subs();

// The argument stack that stack_base() gives: a user subroutine's result slot
// and arguments, as the interpreter lays them out.
std::vector<PortScalar*>& stack();

// Open filehandles by name, each with its descriptor; none at start.
void add_filehandle(const std::string& name, int descriptor);
void clear_filehandles();

bool is_true_value(PortScalar* scalar);
bool is_false_value(PortScalar* scalar);

}  // namespace harness
