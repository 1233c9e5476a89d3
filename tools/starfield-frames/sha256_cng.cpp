/*
 * Hashes through CNG: opens the provider, feeds the buffer in chunks, then formats the digest,
 * with `hashed` carrying the first failure past the remaining steps.
 */
#include "sha256.h"

#include <windows.h>

#include <bcrypt.h>

#include "sha256_hex.h"

std::string Sha256Hex(const uint8_t* data, size_t size) {
    BCRYPT_ALG_HANDLE algorithm = NULL;
    if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, NULL, 0))) return "";
    BCRYPT_HASH_HANDLE hash = NULL;
    UCHAR digest[32];
    bool hashed = BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &hash, NULL, 0, NULL, 0, 0));
    // BCryptHashData takes at most a ULONG at a time.
    for (size_t offset = 0; hashed && offset < size;) {
        // A buffer of 0x60000000 bytes goes in as 0x40000000 and then 0x20000000.
        ULONG chunk = ULONG(size - offset < 0x40000000 ? size - offset : 0x40000000);
        hashed = BCRYPT_SUCCESS(BCryptHashData(hash, const_cast<PUCHAR>(data + offset), chunk, 0));
        offset += chunk;
    }
    hashed = hashed && BCRYPT_SUCCESS(BCryptFinishHash(hash, digest, sizeof digest, 0));
    // Still NULL if BCryptCreateHash failed.
    if (hash) BCryptDestroyHash(hash);
    BCryptCloseAlgorithmProvider(algorithm, 0);
    return hashed ? HexOfDigest(digest, sizeof digest) : "";
}
