#pragma once
// The login-password cipher as the login uses it: one process-wide key, set before each encryption, then whole
// passwords or single blocks. Engine's thread only. The rule itself, shared with the stand-in server, is des::Cipher.

// Reads up to 8 key bytes (fewer when the text ends earlier; the rest counts as zero) and builds the round keys.
void Des_SetKey(const char* key);
void DesPriv_SetKey(const char* key);  // the same key schedule

// One block of 8 bytes; direction 0 encrypts, any other value decrypts.
void DesPriv_Run(char out[8], const char in[8], int direction);
void Des_Run(char out[8], const char in[8], int direction);  // the same block function

// Zero-pads `length` bytes to a multiple of 8 (a multiple of 8 gets no extra block) and encrypts each block on its
// own into `out`, which must hold the padded length; *outLength receives it. A negative length encrypts nothing.
void DesPriv_Encrypt(const char* data, int length, char* out, int* outLength);
