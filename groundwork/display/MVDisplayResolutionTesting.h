#pragma once
// For tests only: forgets the measured resolution so that one process can
// measure several displays. The program never calls it.
void MVResetDeviceDPICacheForTesting();
