/* The program's version, the one place it is written: both executables' version resources (resources.rc and
   qel.rc include this file, so it stays plain preprocessor text), qel --version and its JSON documents, the
   window's footer, the what's-new overlay's release line, and the release package's name and winget
   manifests (scripts/package.sh reads QEL_VERSION_TEXT from here). */
#pragma once

#define QEL_VERSION_MAJOR 1
#define QEL_VERSION_MINOR 1
#define QEL_VERSION_PATCH 0
/* The same numbers as text, with the release stage: what qel prints and what Explorer's Details tab shows. */
#define QEL_VERSION_TEXT "1.1.0-beta"
/* The what's-new overlay's line for this release. */
#define QEL_RELEASE_LINE "V1.1 BETA"
