>P1;alpha_globin_human_chain_a_var
Alpha globin, human, with a title that runs on well past sixty characters
MVLSPADKTNVKAAWGKVGAHAGEYGAEALERMFLSFPTT
KTYFPHFDLSHGSAQVKGHGKKVADAL*
>P1;beta
beta chain
MV-HL