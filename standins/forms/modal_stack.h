// Inside the forms layer: every form of the program, the forms on show (the
// innermost last) and the message loop of a modal showing.
#pragma once
#include <functional>

namespace forms {
class Form;
}

namespace forms::detail {

void register_form(Form* form);
void unregister_form(Form* form);

// The form on show that takes input; null before the start-up form shows.
Form* innermost();
void push(Form* form);
void pop(Form* form);

// Dispatches the thread's messages, with the dialog keys and F1 for the forms,
// until done() holds. A WM_QUIT ends the program.
void pump_until(const std::function<bool()>& done);

}  // namespace forms::detail
