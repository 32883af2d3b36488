/* Resource ids of the executable, shared by the resource script and the C++ code.
   Only #define lines here: the resource compiler reads this file too. */
#ifndef SOLITARIO_RESOURCE_IDS_H
#define SOLITARIO_RESOURCE_IDS_H

/* A card picture is the RT_BITMAP whose id is the card code, suit * 100 + rank,
   so that "#" followed by the code names it. */
#define IDB_BASTOS_1 101
#define IDB_BASTOS_2 102
#define IDB_BASTOS_3 103
#define IDB_BASTOS_4 104
#define IDB_BASTOS_5 105
#define IDB_BASTOS_6 106
#define IDB_BASTOS_7 107
#define IDB_BASTOS_8 108
#define IDB_BASTOS_9 109
#define IDB_BASTOS_10 110
#define IDB_BASTOS_11 111
#define IDB_BASTOS_12 112
#define IDB_COPAS_1 201
#define IDB_COPAS_2 202
#define IDB_COPAS_3 203
#define IDB_COPAS_4 204
#define IDB_COPAS_5 205
#define IDB_COPAS_6 206
#define IDB_COPAS_7 207
#define IDB_COPAS_8 208
#define IDB_COPAS_9 209
#define IDB_COPAS_10 210
#define IDB_COPAS_11 211
#define IDB_COPAS_12 212
#define IDB_ESPADAS_1 301
#define IDB_ESPADAS_2 302
#define IDB_ESPADAS_3 303
#define IDB_ESPADAS_4 304
#define IDB_ESPADAS_5 305
#define IDB_ESPADAS_6 306
#define IDB_ESPADAS_7 307
#define IDB_ESPADAS_8 308
#define IDB_ESPADAS_9 309
#define IDB_ESPADAS_10 310
#define IDB_ESPADAS_11 311
#define IDB_ESPADAS_12 312
#define IDB_OROS_1 401
#define IDB_OROS_2 402
#define IDB_OROS_3 403
#define IDB_OROS_4 404
#define IDB_OROS_5 405
#define IDB_OROS_6 406
#define IDB_OROS_7 407
#define IDB_OROS_8 408
#define IDB_OROS_9 409
#define IDB_OROS_10 410
#define IDB_OROS_11 411
#define IDB_OROS_12 412
#define IDB_FIRST_BASTOS IDB_BASTOS_1
#define IDB_FIRST_COPAS IDB_COPAS_1
#define IDB_FIRST_ESPADAS IDB_ESPADAS_1
#define IDB_FIRST_OROS IDB_OROS_1
#define IDB_LAST_OROS IDB_OROS_12
#define CARD_BITMAP_WIDTH 100
#define CARD_BITMAP_HEIGHT 139

/* The executable's only icon group; the shell shows it, the program never loads it. */
#define IDI_SOLITARIO 500

/* The loader reads the application manifest from RT_MANIFEST 1. */
#define IDR_MANIFEST 1

#endif
