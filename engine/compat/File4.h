#pragma once
// Direct access to any file through the engine instance, for callers that
// mend headers by hand. Positions and lengths are bytes; locks follow the
// instance's lock attempts and delay. No share-mode locks are taken here.
#include <string>

#include "compat/Code4.h"
#include "xbase/File.h"

typedef struct FILE4St {
  CODE4* codeBase = nullptr;
  xb::File file;
  int hand = -1;  // the descriptor, for callers that lock by hand
  std::string name;
  int isReadOnly = 0;
} FILE4;

// 0; r4noOpen (70) when the file cannot be opened and open errors are off;
// otherwise an error (e4open). Names are matched without regard to case.
int file4open(FILE4* file, CODE4* cb, const char* name, int doAlloc);
int file4close(FILE4* file);
// 0 when all len bytes were read; e4read (reported) when fewer were there.
int file4read(FILE4* file, long pos, void* ptr, unsigned len);
int file4write(FILE4* file, long pos, const void* ptr, unsigned len);
long file4len(FILE4* file);
// 0 when granted, r4locked (50) when another holder refuses it.
int file4lock(FILE4* file, long pos, long len);
int file4unlock(FILE4* file, long pos, long len);
