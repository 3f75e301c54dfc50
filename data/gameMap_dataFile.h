//このファイルはエディタ(sceneEditor.cpp)のプログラムで生成しています
//可読性は考慮していません

#ifndef _GAME_MAP_DAT_H_
#define _GAME_MAP_DAT_H_ 
#include "gameMapGeneral.h" 

enum GAME_MAP_DATA_ID {
	GAME_MAP_DATA_ID_PAZZLE_MAP,
	GAME_MAP_DATA_ID_MAX,
};

GAME_MAP GameMapDataLoad(GAME_MAP_DATA_ID id);
std::string GameMapDataGetIdSring(int id);
#endif

