// What the process starts read from a command's text.
#pragma once

// A '<' or '>' outside quoted stretches (a ' or " opens one that the same
// character closes): only the command interpreter can carry out the command.
bool needs_shell(const char* command);

// Nothing but white space: the command names no program.
bool is_blank_command(const char* command);

// White space for command words: blank, tab, newline, vertical tab, form feed
// and carriage return.
bool is_command_space(char c);
