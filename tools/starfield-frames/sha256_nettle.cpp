/*
 * Hashes the whole buffer in one nettle update and formats the digest.
 */
#include "sha256.h"

#include <nettle/sha2.h>

#include "sha256_hex.h"

std::string Sha256Hex(const uint8_t* data, size_t size) {
    sha256_ctx context;
    sha256_init(&context);
    // nettle takes the length before the data.
    sha256_update(&context, size, data);
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    return HexOfDigest(digest, sizeof digest);
}
