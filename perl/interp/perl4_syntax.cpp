// The Perl 4 constructs through the core's compile hooks: a keyword hook for
// "do" and a check hook for defined. The tokenizer calls the keyword hook only
// for a word in code, so strings, comments, here-documents and pod are never
// looked at; "do BLOCK", "do EXPR" (a file) and "do NAME" without parentheses
// stay the core's.
#include "perl4_syntax.h"

namespace {

Perl_keyword_plugin_t next_keyword_hook = nullptr;
Perl_check_t next_defined_check = nullptr;

constexpr STRLEN kLongestName = 255;

// The length of a subroutine name at p (words joined by "::" or "'"), or 0.
STRLEN name_length(const char* p, const char* end) {
  const char* s = p;
  while (s < end && isIDFIRST_A(*s)) {
    while (s < end && isWORDCHAR_A(*s)) ++s;
    if (end - s > 2 && s[0] == ':' && s[1] == ':' && isIDFIRST_A(s[2])) {
      s += 2;
    } else if (end - s > 1 && s[0] == '\'' && isIDFIRST_A(s[1])) {
      s += 1;
    } else {
      break;
    }
  }
  return static_cast<STRLEN>(s - p);
}

// After "do": NAME ( LIST ) becomes the call &NAME(LIST) in *op. False, with
// nothing read, when the text after "do" is no such call: a block, a quoted
// file name, an expression, a built-in's name, or CORE::.
bool do_subroutine_call(pTHX_ OP** op) {
  const char* s = PL_parser->bufptr;
  const char* end = PL_parser->bufend;
  while (s < end && (*s == ' ' || *s == '\t')) ++s;
  const char* name = s;
  const STRLEN length = name_length(name, end);
  if (length == 0 || length > kLongestName) return false;
  for (s = name + length; s < end && isSPACE(*s); ++s) {
  }
  if (s >= end || *s != '(') return false;
  if (length >= 4 && std::strncmp(name, "CORE", 4) == 0 && (length == 4 || name[4] == ':')) return false;
  if (Perl_keyword(aTHX_ name, static_cast<I32>(length), 0)) return false;

  // The name is copied before more text is read (the buffer may move).
  char copy[kLongestName + 1];
  std::memcpy(copy, name, length);
  copy[length] = '\0';
  lex_read_to(const_cast<char*>(s + 1));
  OP* arguments = parse_listexpr(PARSE_OPTIONAL);
  lex_read_space(0);
  if (lex_peek_unichar(0) != ')') {
    if (arguments) op_free(arguments);
    Perl_croak(aTHX_ "syntax error in do %s(...)", copy);
  }
  lex_read_unichar(0);
  // As the grammar makes &NAME(LIST): the name looked up in the current
  // package when the call is compiled, prototypes passed over.
  OP* sub = op_contextualize(newCVREF(OPpENTERSUB_AMPER << 8, newSVOP(OP_CONST, 0, newSVpvn(copy, length))), G_SCALAR);
  *op = newUNOP(OP_ENTERSUB, OPf_STACKED, arguments ? op_append_elem(OP_LIST, arguments, sub) : sub);
  return true;
}

int perl4_keyword(pTHX_ char* word, STRLEN length, OP** op) {
  if (length == 2 && word[0] == 'd' && word[1] == 'o' && do_subroutine_call(aTHX_ op)) return KEYWORD_PLUGIN_EXPR;
  return next_keyword_hook(aTHX_ word, length, op);
}

// defined(@array) and defined(%hash): whether the aggregate holds anything,
// as !!@array and !!%hash answer it (1 or "").
OP* perl4_defined_check(pTHX_ OP* o) {
  if (o->op_flags & OPf_KIDS) {
    OP* kid = cUNOPo->op_first;
    switch (kid->op_type) {
      case OP_RV2AV:
      case OP_PADAV:
      case OP_RV2HV:
      case OP_PADHV:
        op_sibling_splice(o, nullptr, 1, nullptr);
        op_free(o);
        return newUNOP(OP_NOT, 0, newUNOP(OP_NOT, 0, op_contextualize(kid, G_SCALAR)));
      default:
        break;
    }
  }
  return next_defined_check(aTHX_ o);
}

}  // namespace

void install_perl4_syntax(pTHX) {
  wrap_keyword_plugin(perl4_keyword, &next_keyword_hook);
  wrap_op_checker(OP_DEFINED, perl4_defined_check, &next_defined_check);
}
