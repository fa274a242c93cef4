/* USB access library for caller-ID boxes that present themselves as Ezdll devices (index 0 to 20). */
#ifndef EZDLL_EZDLL_H
#define EZDLL_EZDLL_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define EZDLL_CALL __stdcall
#else
#define EZDLL_CALL
#endif

#if defined(_WIN32)
#define EZDLL_API __declspec(dllexport)
#else
#define EZDLL_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void* EZHANDLE;

/* A non-null handle when a box with this index is present, null otherwise. */
EZDLL_API EZHANDLE EZDLL_CALL EZOpenDevice(int32_t Index);
/* Releases a handle of EZOpenDevice; non-zero when it was one. */
EZDLL_API int32_t EZDLL_CALL EZCloseDevice(EZHANDLE Handle);
/* Sends the request in Transmit[0..3] (8 bytes) to the box with this index and places its reply in
   Receive[0..7] (64 bytes); non-zero on success. Takes the index, not a handle. */
EZDLL_API int32_t EZDLL_CALL EZDevTransferWrite(int32_t Index, const uint8_t* Transmit, uint8_t* Receive);

#ifdef __cplusplus
}
#endif

#endif
