/*
 * Pushes one layer onto a freshly allocated PerlIO slot, and later recognises such a stream by its
 * function table's address.
 */
#include "own_layer.h"

PerlIO* push_own_layer(pTHX_ PerlIO_funcs* funcs, bool writing) {
  PerlIO* f = PerlIO_push(aTHX_ PerlIO_allocate(aTHX), funcs, writing ? "w" : "r", nullptr);
  if (f) PerlIOBase(f)->flags |= PERLIO_F_OPEN;
  return f;
}

PerlIOl* find_own_layer(PerlIO* stream, const PerlIO_funcs* funcs) {
  // The handle points to its top layer's slot, so a null handle and an emptied slot both give
  // null.
  for (PerlIOl* l = stream ? *stream : nullptr; l; l = l->next) {
    if (l->tab == funcs) return l;
  }
  return nullptr;
}

IV unseekable_seek(pTHX_ PerlIO*, Off_t, int) {
  errno = ESPIPE;
  return -1;
}

Off_t unseekable_tell(pTHX_ PerlIO*) {
  errno = ESPIPE;
  return -1;
}
