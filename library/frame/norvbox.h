/* NorvBox: the library that drives the foot-pressure plates and the posturology platform, records,
 * stores, analyses and draws their recordings. Plain C functions: 32-bit integers and floats,
 * pointers, null-terminated 8-bit (UTF-8) texts; booleans are one byte. The caller owns every
 * buffer. No exception leaves a function; failures are negative results. */
#ifndef NORVBOX_H
#define NORVBOX_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define NB_EXPORT __attribute__((visibility("default")))

typedef uint8_t NBBool;

/* Life cycle */
NB_EXPORT int32_t NBInit(int32_t reserved, int32_t window, const char* alias, int32_t options);
NB_EXPORT int32_t NBExit(void);
/* Writes the version ("8,44" under a French locale) into `version`, which holds `size` bytes. */
NB_EXPORT void NBGetVersion(char* version, int32_t size);
NB_EXPORT NBBool NBTranslate(int32_t reserved);
NB_EXPORT int32_t NBCheckDBVersion(const char* alias, NBBool create, int32_t minimumVersion);

/* Settings */
NB_EXPORT void NBSaveIni(void);

#ifdef __cplusplus
}
#endif

#endif
