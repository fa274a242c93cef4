/* Ostrel: telephone interface of the USB CTI box. Flat C exports, 32-bit parameters and results. */
#ifndef OSTREL_OSTREL_H
#define OSTREL_OSTREL_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
/* On 32-bit Windows every export and the call-back use the stdcall convention; 64-bit Windows and
   other platforms keep the platform's default, so host and library must agree on this macro. */
#define OSTREL_CALL __stdcall
#else
#define OSTREL_CALL
#endif

#if defined(_WIN32)
#if defined(OSTREL_BUILDING)
/* Defined only while the library itself is compiled, so the same header exports the functions
   there and imports them in a host. */
#define OSTREL_API __declspec(dllexport)
#else
/* A host that links against the library on Windows takes the functions from its import table. */
#define OSTREL_API __declspec(dllimport)
#endif
#else
/* Outside Windows the exports stay visible even when the library is built with hidden visibility
   by default. */
#define OSTREL_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Receives event codes: slot + kind * 256 (0 number ready, 1..12 DTMF digit, 0xFC error, 0xFE ring). */
typedef void(OSTREL_CALL* TCtiCallback)(int32_t event);

OSTREL_API int32_t OSTREL_CALL V(void);
OSTREL_API int32_t OSTREL_CALL Setup_Tel(TCtiCallback callback, int32_t raw);
OSTREL_API int32_t OSTREL_CALL Begin_Tel(int32_t port, int32_t mode);
OSTREL_API int32_t OSTREL_CALL End_Tel(int32_t port);
OSTREL_API const char* OSTREL_CALL GetNumber_Tel(int32_t port);
OSTREL_API int32_t OSTREL_CALL GetKHTState(int32_t port, uint16_t* state);
OSTREL_API int32_t OSTREL_CALL Check_Tel(int32_t unused1, int32_t unused2);
OSTREL_API int32_t OSTREL_CALL GetTimer_Tel(int32_t port);
OSTREL_API int32_t OSTREL_CALL SetConfig_USB(int32_t port, int32_t code, int32_t value);
OSTREL_API int32_t OSTREL_CALL GetData_USB(int32_t port, uint8_t* buffer);
OSTREL_API int32_t OSTREL_CALL SetExPort(int32_t port, int32_t value);
OSTREL_API int32_t OSTREL_CALL DiaDTMF(int32_t port, int32_t digit);
OSTREL_API int32_t OSTREL_CALL Hookup_Tel(int32_t port, uint8_t offHook);
OSTREL_API int32_t OSTREL_CALL Shield_Tel(int32_t port, uint8_t on);
OSTREL_API int32_t OSTREL_CALL SetupFSK_Tel(int32_t port, int32_t a, int32_t b, int32_t c);
OSTREL_API int32_t OSTREL_CALL Dial_Tel(int32_t port, const char* digits);
OSTREL_API int32_t OSTREL_CALL UpdataCRC(int32_t byte);
OSTREL_API void OSTREL_CALL ClrCRC(void);
OSTREL_API int32_t OSTREL_CALL GetSN(uint8_t* buffer);

#ifdef __cplusplus
}
#endif

#endif
