//このファイルはエディタ(sceneEditor.cpp)のプログラムで生成しています
//可読性は考慮していません

#include "gameObject.h"
#include "block.h"
#include "gameMap_dataFile.h"


static std::string game_map_data_id_string[GAME_MAP_DATA_ID_MAX] = {
	"PAZZLE_MAP",
};

GAME_MAP GameMapDataLoad(GAME_MAP_DATA_ID id)
{
	switch (id)
	{
		case GAME_MAP_DATA_ID_PAZZLE_MAP:
		{
			GAME_MAP gamemaptmp = {};
			GAME_MAP_BLOCK_DAT* blockdatatmp = (GAME_MAP_BLOCK_DAT*)malloc(sizeof(GAME_MAP_BLOCK_DAT) * 82);
			/*ブロックデータ(とても長いので注意)*/ if(blockdatatmp != nullptr) {
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = 528;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[0] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -432;gmbdtmp.y = 528;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[1] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -336;gmbdtmp.y = 528;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[2] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -240;gmbdtmp.y = 528;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[3] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -144;gmbdtmp.y = 528;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[4] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -48;gmbdtmp.y = 528;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[5] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 48;gmbdtmp.y = 528;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[6] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 144;gmbdtmp.y = 528;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[7] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 240;gmbdtmp.y = 528;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[8] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 336;gmbdtmp.y = 528;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[9] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 432;gmbdtmp.y = 528;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[10] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = 528;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[11] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = -2352;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[12] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -432;gmbdtmp.y = -2352;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[13] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -336;gmbdtmp.y = -2352;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[14] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -240;gmbdtmp.y = -2352;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[15] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -144;gmbdtmp.y = -2352;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[16] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -48;gmbdtmp.y = -2352;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[17] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 48;gmbdtmp.y = -2352;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[18] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 144;gmbdtmp.y = -2352;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[19] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 240;gmbdtmp.y = -2352;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[20] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 336;gmbdtmp.y = -2352;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[21] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 432;gmbdtmp.y = -2352;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[22] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = -2352;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[23] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = -2256;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[24] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = -2160;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[25] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = -2064;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[26] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = -1968;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[27] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = -1872;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[28] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = -1776;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[29] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = -1680;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[30] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = -1584;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[31] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = -1488;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[32] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = -1392;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[33] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = -1296;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[34] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = -1200;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[35] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = -1104;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[36] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = -1008;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[37] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = -912;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[38] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = -816;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[39] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = -720;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[40] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = -624;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[41] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = -528;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[42] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = -432;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[43] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = -336;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[44] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = -240;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[45] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = -144;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[46] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = -48;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[47] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = 48;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[48] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = 144;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[49] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = 240;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[50] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = 336;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[51] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = -528;gmbdtmp.y = 432;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[52] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = -2256;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[53] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = -2160;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[54] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = -2064;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[55] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = -1968;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[56] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = -1872;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[57] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = -1776;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[58] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = -1680;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[59] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = -1584;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[60] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = -1488;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[61] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = -1392;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[62] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = -1296;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[63] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = -1200;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[64] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = -1104;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[65] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = -1008;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[66] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = -912;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[67] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = -816;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[68] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = -720;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[69] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = -624;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[70] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = -528;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[71] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = -432;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[72] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = -336;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[73] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = -240;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[74] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = -144;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[75] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = -48;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[76] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = 48;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[77] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = 144;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[78] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = 240;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[79] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = 336;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[80] = gmbdtmp;}
				{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 528;gmbdtmp.y = 432;gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[81] = gmbdtmp;}}
			GAME_MAP_BLOCK_LIST_DAT gamemapblocktmp = {};
			gamemapblocktmp.count = 82;
			gamemapblocktmp.blocks = blockdatatmp;
			gamemaptmp.blockDat = gamemapblocktmp;
			GAME_MAP_OBJ_DAT* objdatatmp = (GAME_MAP_OBJ_DAT*)malloc(sizeof(GAME_MAP_OBJ_DAT) * 0);
			/*オブジェクトデータ(とても長いので注意)*/ if(objdatatmp != nullptr) {}
			GAME_MAP_OBJ_LIST_DAT gamemapobjtmp = {};
			gamemapobjtmp.count = 0;
			gamemapobjtmp.objects = objdatatmp;
			gamemaptmp.objDat = gamemapobjtmp;
			return gamemaptmp;
		}
	}
	return {};
}

std::string GameMapDataGetIdSring(int id)
{
	return game_map_data_id_string[id];
}

