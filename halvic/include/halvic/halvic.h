/* Caller-ID boxes on USB (HID, or reached through Ezdll): one flat set of telephone functions.
   A port is the 1-based position of a box in the library's list. */
#ifndef HALVIC_HALVIC_H
#define HALVIC_HALVIC_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define HALVIC_CALL __stdcall
#else
#define HALVIC_CALL
#endif

#if defined(_WIN32)
#define HALVIC_API __declspec(dllexport)
#else
#define HALVIC_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Called on the thread that loaded the library; port 0 announces a change of the set of boxes. */
typedef void(HALVIC_CALL* TTelCallback)(int32_t Port);

HALVIC_API void HALVIC_CALL Setup_Tel(TTelCallback Callback, int32_t Reserved);
HALVIC_API int32_t HALVIC_CALL Begin_Tel(int32_t Port, int32_t Mode);
HALVIC_API int32_t HALVIC_CALL End_Tel(int32_t Port);
HALVIC_API int32_t HALVIC_CALL DevCount_Tel(void);
HALVIC_API int32_t HALVIC_CALL Plugin_Tel(int32_t Port);
HALVIC_API int32_t HALVIC_CALL Check_State(int32_t Port);
HALVIC_API int32_t HALVIC_CALL ISRing_Tel(int32_t Port);
HALVIC_API int32_t HALVIC_CALL LineOffHook_Tel(int32_t Port);
HALVIC_API void HALVIC_CALL GetKHTState(int32_t Port, int32_t* State);
/* Points into one buffer of the library, valid until the next call; null for a port outside the list. */
HALVIC_API const char* HALVIC_CALL GetNumber_Tel(int32_t Port);
HALVIC_API int32_t HALVIC_CALL Dial_Tel(int32_t Port, const char* Digits);
HALVIC_API int32_t HALVIC_CALL Hookup_Tel(int32_t Port, uint8_t OffHook);
HALVIC_API int32_t HALVIC_CALL GetDevMode_Tel(int32_t Port);
HALVIC_API uint8_t HALVIC_CALL ChangeDevMode_Tel(int32_t Port, int32_t Mode);

#ifdef __cplusplus
}
#endif

#endif
