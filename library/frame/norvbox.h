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

/* Display switches, configuration codes, units and formats. The format exports write the
 * current number format into `format`, which holds `size` bytes. */
NB_EXPORT int32_t NBConfig(int32_t switchNumber, int32_t on);
NB_EXPORT int32_t NBSetConfiguration(int32_t code, int32_t value);
NB_EXPORT int32_t NBGetConfiguration(int32_t code);
NB_EXPORT void NBConfigConstPost(void);
NB_EXPORT void NBSaveConfig(void);
NB_EXPORT void NBRestoreConfig(void);
NB_EXPORT int32_t NBGetUnitPressure(void);
NB_EXPORT int32_t NBGetMesureSystem(void);
NB_EXPORT int32_t NBGetLastUser(void);
NB_EXPORT void NBSetUnitPressure(int32_t code);
NB_EXPORT void NBSetMesureSystem(int32_t code);
NB_EXPORT void NBSetPositioneur(int32_t mode);
NB_EXPORT void NBSetLastUser(int32_t user);
NB_EXPORT void NBGetPressureFormat(char* format, int32_t size);
NB_EXPORT void NBGetSurfFormat(char* format, int32_t size);
NB_EXPORT void NBGetPathFieldFormat(char* format, int32_t size);

#ifdef __cplusplus
}
#endif

#endif
