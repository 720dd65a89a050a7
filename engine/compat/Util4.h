#pragma once
// Small utilities of the old engine's C interface.

// Copies at most size - 1 bytes of from into to and ends it with a NUL; a
// size of 0 writes nothing. Answers the number of bytes copied.
unsigned u4ncpy(char* to, const char* from, unsigned size);

// Build switches of this engine. Bit 3 (value 8) is set in a client build that
// talks to an engine server; ours always works on local files.
inline constexpr long u4switchClient = 8;
long u4switch();

// Rearranges characters: for every character of toPicture, the character of
// from that stands where the same letter stands in fromPicture (the n-th
// occurrence of a letter takes the n-th occurrence in fromPicture); any other
// picture character is copied as it is. Writes strlen(toPicture) bytes and a NUL.
void c4encode(char* to, const char* from, const char* toPicture, const char* fromPicture);
