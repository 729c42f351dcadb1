// The scrambled form of message files: its key permutation, the unscramble table and block unscrambling.
#pragma once

// A message file is stored in blocks of kMessageBlockSize bytes, the last one possibly shorter, each scrambled on
// its own. With the key permutation K, the plain byte c that follows the stored byte r is stored as
// K[(c + K[r] + r) mod 256]; the byte before the first of a block counts as kMessageBlockSeed. So every stored
// byte depends on the stored bytes before it in its block.
constexpr int kMessageBlockSize = 256;
constexpr unsigned char kMessageBlockSeed = 0x5A;

// The fixed key permutation of the 256 byte values.
const unsigned char* GetMessageScrambleKey();

// Builds the process-wide n x n unscramble table from a key permutation of 0..n-1 (n is 256; 1 to 256 are
// accepted), reusing its storage when the size is unchanged.
void BuildMessageSubstitutionTable(const unsigned char* key, int n);

// Unscrambles one block of up to 256 bytes into out (which may be the block itself) through the table.
// Answers 0, or -1 when no 256 x 256 table is built or the length is outside 0..256.
int UnscrambleMessageBlock(const unsigned char* block, int length, unsigned char* out);

// Frees a buffer of the C heap that the caller hands over (nothing for null) and forgets the table, so that the
// next message file builds it anew.
void FreeMessageSubstitutionTable(void* buffer);
