/* Resource ids of the executable, shared by the resource script and the C++ code.
   Only #define lines here: the resource compiler reads this file too. */
#ifndef SOLITARIO_RESOURCE_IDS_H
#define SOLITARIO_RESOURCE_IDS_H

/* A card picture is the RT_BITMAP whose id is the card code, suit * 100 + rank,
   so that "#" followed by the code names it. */
#define IDB_FIRST_BASTOS 101
#define IDB_FIRST_COPAS 201
#define IDB_FIRST_ESPADAS 301
#define IDB_FIRST_OROS 401
#define IDB_LAST_OROS 412
#define CARD_BITMAP_WIDTH 100
#define CARD_BITMAP_HEIGHT 139

/* The executable's only icon group; the shell shows it, the program never loads it. */
#define IDI_SOLITARIO 500

/* The loader reads the application manifest from RT_MANIFEST 1. */
#define IDR_MANIFEST 1

#endif
