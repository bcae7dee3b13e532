// qarnmount: the product's network-mount library, as the front ends import it.
#pragma once

#ifdef QARNMOUNT_BUILDING
#define QARNMOUNT_API __declspec(dllexport)
#else
#define QARNMOUNT_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Makes remote_path on the node reachable and writes its local path into
// local_path (a buffer of QARNMOUNT_PATH_SIZE characters). flags is 0. Gives 1
// when the local path was written, 0 when the path could not be mounted.
QARNMOUNT_API int QARNMOUNT_filesystem_mount(const char* node, const char* remote_path,
                                             char* local_path, int flags);

// Releases every mount this process made; 0 when all were released.
QARNMOUNT_API int QARNMOUNT_unmount_all(void);

#ifdef __cplusplus
}
#endif

#define QARNMOUNT_PATH_SIZE 256
